// Lambdas, method references, instance creation (anonymous class bodies
// included), array creation and array initializers. Each opens its own
// levels with fixed policies, so that a short lambda or creation stays on
// one line, a lambda body moves onto its own indented line, an anonymous
// class or block body ends the line it starts on, and array elements go one
// per line, fill lines, or keep the rows of a table the source aligned.
#include <span>
#include <vector>

#include "java/DimensionHelpers.h"
#include "layout/doc/Break.h"
#include "translate/JavaInputAstVisitor.h"

namespace zd {

using namespace frontend;

namespace {

// Null counts as no annotation, so the results of currentNode() and parentNode() can be passed in
// unchecked.
bool isAnnotation(const Tree* node) { return node != nullptr && node->is<AnnotationTree>(); }

}  // namespace

void JavaInputAstVisitor::visitLambdaExpression(LambdaExpressionTree* node) {
  sync(node);
  visitLambdaExpression(node, node->getBodyKind() == BodyKind::STATEMENT);
}

// Does not sync by itself: the one-argument overload does that first and derives statementBody
// from the body kind.
void JavaInputAstVisitor::visitLambdaExpression(LambdaExpressionTree* node, bool statementBody) {
  // The tree has one parameter for both "x -> y" and "(x) -> y", so the next input token decides
  // whether parentheses are written. It has to be peeked before anything here is emitted.
  std::optional<StringView> next = builder.peekToken();
  bool parens = next && *next == u"(";
  builder.open(u"lambda arguments", parens ? plusFour : ZERO);
  if (parens) token(u"(");
  bool first = true;
  for (VariableTree* parameter : node->getParameters()) {
    if (!first) {
      token(u",");
      builder.breakOp(u" ");
    }
    // The span covers just the loop variable and is valid only during this call. Passing
    // parameters one at a time leaves the commas and the breaks after them to this loop.
    visitVariables(std::span<VariableTree* const>(&parameter, 1), DeclarationKind::NONE, Direction::HORIZONTAL);
    first = false;
  }
  if (parens) token(u")");
  builder.close();
  builder.space();
  builder.op(u"->");
  // For a statement body this level adds no indent and starts with a plain space, so "{" stays on
  // the line of the arrow. An expression body gets a real break and four columns, so "x ->
  // longCall()" can continue on the next line.
  builder.open(statementBody ? ZERO : plusFour,
               statementBody ? BreakBehaviour::preferBreakingLastInnerLevel(true)
                             : BreakBehaviour::breakOnlyIfInnerLevelsThenFitOnOneLine(false),
               statementBody ? LastLevelBreakability::ACCEPT_INLINE_CHAIN
                             : LastLevelBreakability::ACCEPT_INLINE_CHAIN_IF_SIMPLE_OTHERWISE_CHECK_INNER);
  if (statementBody) {
    builder.space();
  } else {
    builder.breakOp(u" ");
  }
  if (auto* block = node->getBody()->dyn<BlockTree>()) {
    visitBlock(block, CollapseEmptyOrNot::YES, AllowLeadingBlankLine::NO, AllowTrailingBlankLine::NO);
  } else {
    scan(node->getBody());
  }
  builder.close();
}

void JavaInputAstVisitor::visitMemberReference(MemberReferenceTree* node) {
  builder.open(OpenOp::builder()
                   .plusIndent(plusFour)
                   .breakBehaviour(BreakBehaviour::inlineSuffix())
                   .breakabilityIfLastLevel(LastLevelBreakability::CHECK_INNER)
                   .debugName(u"methodReference"));
  scan(node->getQualifierExpression());
  // The break sits in front of "::", so the operator, any type arguments and the name move to the
  // next line together.
  builder.open(ZERO);
  builder.breakOp();
  builder.op(u"::");
  if (std::optional<List<ExpressionTree>> typeArguments = node->getTypeArguments()) {
    addTypeArguments(*typeArguments, plusFour);
  }
  switch (node->getMode()) {
    case ReferenceMode::INVOKE:
      visit(node->getName());
      break;
    case ReferenceMode::NEW:
      token(u"new");
      break;
  }
  builder.close();
  builder.close();
}

void JavaInputAstVisitor::visitNewClass(NewClassTree* node) {
  sync(node);
  ClassTree* body = node->getClassBody();
  builder.open(OpenOp::builder()
                   .plusIndent(ZERO)
                   .breakBehaviour(BreakBehaviour::preferBreakingLastInnerLevel(true))
                   .breakabilityIfLastLevel(
                       body != nullptr ? LastLevelBreakability::ACCEPT_INLINE_CHAIN
                                       : LastLevelBreakability::ACCEPT_INLINE_CHAIN_IF_SIMPLE_OTHERWISE_CHECK_INNER)
                   .debugName(u"visitNewClass"));
  if (node->getEnclosingExpression() != nullptr) {
    scan(node->getEnclosingExpression());
    builder.breakOp();
    token(u".");
  }
  token(u"new");
  builder.space();
  addTypeArguments(node->getTypeArguments(), plusFour);
  // Annotations in "new @A Foo() {}" are held by the modifiers of the class body but stand before
  // the type name, so they must be written here, ahead of the identifier.
  if (body != nullptr) builder.addAll(visitModifiers(body->getModifiers(), Direction::HORIZONTAL, nullptr));
  scan(node->getIdentifier());
  addArguments(node->getArguments(), plusFour);
  // The level ends before the body, so the line breaks between members do not count as breaks of
  // the "new Foo(...)" part.
  builder.close();
  if (body != nullptr) addBodyDeclarations(body->getMembers(), BracesOrNot::YES, FirstDeclarationsOrNot::YES);
}

void JavaInputAstVisitor::visitNewArray(NewArrayTree* node) {
  // A nested initializer such as the inner "{1, 2}" of a larger array has no type; it skips the
  // "new" header and goes straight to its elements.
  if (node->getType() != nullptr) {
    builder.open(plusFour, BreakBehaviour::breakThisLevel(), LastLevelBreakability::CHECK_INNER);
    token(u"new");
    builder.space();

    DimensionHelpers::TypeWithDims extractedDims =
        DimensionHelpers::extractDims(node->getType(), DimensionHelpers::SortedDims::YES);
    Tree* base = extractedDims.node;

    Queue<ExpressionTree*> dimExpressions(node->getDimensions());
    SmallVector<List<AnnotationTree>, 4> allAnnotations;
    // The queue order is the node's own annotations, then those of the sized dimensions, then
    // those taken off the type. maybeAddDims gets this queue beside the size expressions, so
    // swapping the pushes would move annotations to other brackets.
    allAnnotations.push_back(node->getAnnotations());
    for (const List<AnnotationTree>& dim : node->getDimAnnotations()) allAnnotations.push_back(dim);
    for (const List<AnnotationTree>& dim : extractedDims.dims) allAnnotations.push_back(dim);
    Queue<List<AnnotationTree>> annotations(allAnnotations);

    scan(base);
    builder.open(ZERO);
    maybeAddDims(dimExpressions, annotations);
    builder.close();
    builder.close();
  }
  if (std::optional<List<ExpressionTree>> initializers = node->getInitializers()) {
    if (node->getType() != nullptr) builder.space();
    visitArrayInitializer(*initializers);
  }
}

void JavaInputAstVisitor::visitArrayInitializer(List<ExpressionTree> expressions) {
  int cols;
  if (expressions.empty()) {
    tokenBreakTrailingComment(u"{", plusTwo);
    std::optional<StringView> next = builder.peekToken();
    // Java allows "{,}", so a lone comma has to be consumed before the closing brace.
    if (next && *next == u",") token(u",");
    token(u"}", plusTwo);
  } else if ((cols = argumentsAreTabular(expressions)) != -1) {
    builder.open(ZERO, BreakBehaviour::breakThisLevel(), LastLevelBreakability::ACCEPT_INLINE_CHAIN);
    builder.open(plusTwo, BreakBehaviour::breakThisLevel(), LastLevelBreakability::ACCEPT_INLINE_CHAIN);
    token(u"{");
    builder.forcedBreak();
    bool first = true;
    for (size_t rowStart = 0; rowStart < expressions.size(); rowStart += cols) {
      // The last row may be short: 7 elements in 3 columns give rows 0-2, 3-5 and 6, where the end
      // is cut from 9 to 7.
      size_t rowEnd = std::min(expressions.size(), rowStart + static_cast<size_t>(cols));
      if (!first) builder.forcedBreak();
      // A row too long for its line continues four columns in. Rows that begin with an array, or
      // hold a single element, get no extra indent.
      builder.open(expressions[rowStart]->getKind() == Kind::NEW_ARRAY || cols == 1 ? ZERO : plusFour);
      for (size_t i = rowStart; i < rowEnd; i++) {
        if (i > rowStart) {
          token(u",");
          builder.breakToFill(u" ");
        }
        scan(expressions[i]);
      }
      // Serves both the comma that separates two rows and the optional one after the last row.
      // Inside the row's level it stays next to the element before it.
      builder.guessToken(u",");
      builder.close();
      first = false;
    }
    // The plusTwo level closes before the break, which puts "}" back at the indent of the outer
    // level.
    builder.close();
    builder.breakOp();
    token(u"}", plusTwo);
    builder.close();
  } else {
    // Annotation element values with long items break one per line.
    bool inMemberValuePair = isAnnotation(currentNode()) || isAnnotation(parentNode());
    bool shortItems = hasOnlyShortItems(expressions);
    // The extra level lets all elements move together onto one line below "{". Without it, the
    // breaks between long annotation values belong to the same level as the break after "{", so
    // they are taken along with it.
    bool allowFilledElementsOnOwnLine = shortItems || !inMemberValuePair;

    builder.open(ZERO, BreakBehaviour::breakThisLevel(), LastLevelBreakability::ACCEPT_INLINE_CHAIN);
    builder.open(plusTwo, BreakBehaviour::breakThisLevel(), LastLevelBreakability::ACCEPT_INLINE_CHAIN);
    tokenBreakTrailingComment(u"{", ZERO);
    bool hasTrailingComma = hasTrailingToken(expressions, u",");
    // A trailing comma in the source forces this break, so "{1, 2,}" is spread over several lines
    // even if it would fit on one.
    builder.breakOp(hasTrailingComma ? doc::FillMode::FORCED : doc::FillMode::UNIFIED, u"", ZERO);
    if (allowFilledElementsOnOwnLine) builder.open(ZERO);
    // INDEPENDENT decides each break by itself, so short items fill their lines; UNIFIED takes all
    // breaks of the level or none, giving one item per line.
    doc::FillMode fillMode = shortItems ? doc::FillMode::INDEPENDENT : doc::FillMode::UNIFIED;
    bool first = true;
    for (ExpressionTree* expression : expressions) {
      if (!first) {
        token(u",");
        builder.breakOp(fillMode, u" ", ZERO);
      }
      scan(expression);
      first = false;
    }
    builder.guessToken(u",");
    if (allowFilledElementsOnOwnLine) builder.close();
    builder.close();
    builder.breakOp();
    token(u"}", plusTwo);
    builder.close();
  }
}

}  // namespace zd
