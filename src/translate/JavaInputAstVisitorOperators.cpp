// Operators and simple expressions. A run of binary operators of one
// precedence becomes one level that breaks before its operators (all of them
// or, for short operands and string concatenations, as needed); an
// assignment breaks after its operator only when the right side then fits;
// a conditional breaks before "?" and ":"; a cast after its ")". Continuation
// lines are indented 4m. Long operator chains are walked with loops, so the
// depth of the native stack does not grow with their length.
#include <optional>
#include <vector>

#include "frontend/tree/TreeInfo.h"
#include "java/Trees.h"
#include "translate/JavaInputAstVisitor.h"

namespace zd {

using namespace frontend;

namespace {

// Whether a string literal is reached from the node through "+" nodes only:
// a parenthesized operand, a call or any other operator ends the search on
// that side.
bool isStringConcatenation(ExpressionTree* node) {
  SmallVector<ExpressionTree*, 8> pending{node};
  while (!pending.empty()) {
    ExpressionTree* tree = pending.back();
    pending.pop_back();
    if (tree == nullptr) continue;
    if (tree->getKind() == Kind::PLUS) {
      auto* binary = tree->as<BinaryTree>();
      pending.push_back(binary->getRightOperand());
      pending.push_back(binary->getLeftOperand());
    } else if (tree->getKind() == Kind::STRING_LITERAL) {
      return true;
    }
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Binary operators
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitBinary(BinaryTree* node) {
  sync(node);
  ExpressionList operands;
  SmallVector<StringView, 8> operators;
  walkInfix(Trees::precedence(node), node, operands, operators);
  bool isStringConcat = isStringConcatenation(node);
  // A concatenation written over three or more lines keeps its line breaks.
  bool keepNewlines = isStringConcat && lineSpan(node) >= 3;
  doc::FillMode fillMode =
      hasOnlyShortItems(operands) || isStringConcat ? doc::FillMode::INDEPENDENT : doc::FillMode::UNIFIED;
  builder.open(plusFour, BreakBehaviour::breakThisLevel(),
               LastLevelBreakability::ACCEPT_INLINE_CHAIN_IF_SIMPLE_OTHERWISE_CHECK_INNER);
  scan(operands[0]);
  bool newlineBefore = builder.mostRecentTokenFollowedByNewline();
  for (size_t i = 0; i < operators.size(); i++) {
    doc::FillMode mode = keepNewlines && newlineBefore ? doc::FillMode::UNIFIED : fillMode;
    builder.breakOp(mode, u" ", ZERO);
    builder.op(operators[i]);
    bool newlineAfterOperator = builder.mostRecentTokenFollowedByNewline();
    builder.space();
    scan(operands[i + 1]);
    newlineBefore = newlineAfterOperator || builder.mostRecentTokenFollowedByNewline();
  }
  builder.close();
}

void JavaInputAstVisitor::walkInfix(int precedence, ExpressionTree* expression, ExpressionList& operands,
                                    SmallVector<StringView, 8>& operators) {
  // In-order walk over the operators of this precedence, with an explicit
  // stack of the operators whose right side is still to come.
  auto samePrecedence = [precedence](ExpressionTree* tree) {
    return tree->is<BinaryTree>() && Trees::precedence(tree) == precedence;
  };
  SmallVector<BinaryTree*, 8> pending;
  ExpressionTree* current = expression;
  while (true) {
    while (samePrecedence(current)) {
      auto* binary = current->as<BinaryTree>();
      pending.push_back(binary);
      current = binary->getLeftOperand();
    }
    operands.push_back(current);
    if (pending.empty()) break;
    BinaryTree* binary = pending.back();
    pending.pop_back();
    operators.push_back(Trees::operatorName(binary));
    current = binary->getRightOperand();
  }
}

// ---------------------------------------------------------------------------
// Assignments and the conditional operator
// ---------------------------------------------------------------------------

namespace {

// "a = b", "a += b": the one break is after the operator, taken only when the
// right side then fits.
void assignment(JavaInputAstVisitor& visitor, OpsBuilder& builder, const Indent* plusFour, ExpressionTree* node,
                ExpressionTree* variable, ExpressionTree* expression) {
  visitor.sync(node);
  builder.open(OpenOp::builder().plusIndent(plusFour).breakBehaviour(
      BreakBehaviour::breakOnlyIfInnerLevelsThenFitOnOneLine(false)));
  visitor.scan(variable);
  builder.space();
  visitor.splitToken(Trees::operatorName(node));
  builder.breakOp(u" ");
  visitor.scan(expression);
  builder.close();
}

}  // namespace

void JavaInputAstVisitor::visitAssignment(AssignmentTree* node) {
  assignment(*this, builder, plusFour, node, node->getVariable(), node->getExpression());
}

void JavaInputAstVisitor::visitCompoundAssignment(CompoundAssignmentTree* node) {
  assignment(*this, builder, plusFour, node, node->getVariable(), node->getExpression());
}

void JavaInputAstVisitor::visitConditionalExpression(ConditionalExpressionTree* node) {
  sync(node);
  builder.open(plusFour);
  scan(node->getCondition());
  builder.breakOp(u" ");
  token(u"?");
  builder.space();
  scan(node->getTrueExpression());
  builder.breakOp(u" ");
  token(u":");
  builder.space();
  scan(node->getFalseExpression());
  builder.close();
}

// ---------------------------------------------------------------------------
// Unary operators
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitUnary(UnaryTree* node) {
  sync(node);
  StringView operatorText = Trees::operatorName(node);
  switch (node->getKind()) {
    case Kind::POSTFIX_INCREMENT:
    case Kind::POSTFIX_DECREMENT:
      scan(node->getExpression());
      splitToken(operatorText);
      break;
    default:
      splitToken(operatorText);
      // "- -x", not "--x".
      if (ambiguousUnaryOperator(node, operatorText)) builder.space();
      scan(node->getExpression());
      break;
  }
}

bool JavaInputAstVisitor::ambiguousUnaryOperator(UnaryTree* node, StringView operatorName) {
  if (node->getKind() != Kind::UNARY_PLUS && node->getKind() != Kind::UNARY_MINUS) return false;
  std::optional<Tag> tag = unaryTag(node->getExpression());
  if (!tag) return false;
  if (*tag == Tag::POSTINC || *tag == Tag::POSTDEC) return false;
  return Trees::operatorName(node).starts_with(operatorName);
}

std::optional<Tag> JavaInputAstVisitor::unaryTag(ExpressionTree* expression) {
  if (expression->is<UnaryTree>()) return expression->getTag();
  if (expression->is<LiteralTree>() && getSourceForNode(expression).starts_with(u"-")) {
    return Tag::MINUS;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// instanceof, casts, parentheses, literals and names
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitInstanceOf(InstanceOfTree* node) {
  sync(node);
  builder.open(plusFour);
  scan(node->getExpression());
  builder.breakOp(u" ");
  builder.open(ZERO);
  token(u"instanceof");
  builder.breakOp(u" ");
  scan(node->getType());
  builder.close();
  builder.close();
}

void JavaInputAstVisitor::visitTypeCast(TypeCastTree* node) {
  sync(node);
  builder.open(OpenOp::builder()
                   .debugName(u"typeCast")
                   .plusIndent(plusFour)
                   .breakBehaviour(BreakBehaviour::preferBreakingLastInnerLevel(true))
                   .breakabilityIfLastLevel(LastLevelBreakability::ACCEPT_INLINE_CHAIN)
                   .partialInlineability(PartialInlineability::IF_FIRST_LEVEL_FITS));
  token(u"(");
  scan(node->getType());
  token(u")");
  builder.breakOp(u" ");
  scan(node->getExpression());
  builder.close();
}

void JavaInputAstVisitor::visitParenthesized(ParenthesizedTree* node) {
  token(u"(");
  scan(node->getExpression());
  token(u")");
}

void JavaInputAstVisitor::visitLiteral(LiteralTree* node) {
  sync(node);
  StringView source = getSourceForNode(node);
  if (source.starts_with(u"-")) {
    // A minus sign the parser folded into a numeric literal. The digits are
    // the node's last token; a comment or line break between them and the
    // sign travels with the tokens like any other.
    token(u"-");
    const Token* digits = getNextToken(builder.input(), getEndPosition(node) - 1);
    if (digits == nullptr) throw NoSuchElementError();
    token(digits->getTok().getText());
  } else {
    token(source);
  }
}

void JavaInputAstVisitor::visitIdentifier(IdentifierTree* node) {
  sync(node);
  token(node->getName());
}

}  // namespace zd
