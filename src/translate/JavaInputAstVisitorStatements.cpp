// Blocks and statements; try, catch and switch. Every statement starts a new
// line (a forced break between statements), blank lines of the input survive
// between statements and between case groups, "{" ends the line that opens a
// construct and "}" stands on a line of its own, and "else", "catch" and
// "finally" follow the "}" before them on the same line.
#include <optional>
#include <vector>

#include "base/Errors.h"
#include "java/Trees.h"
#include "translate/JavaInputAstVisitor.h"

namespace zd {

using namespace frontend;

namespace {

// The expression inside one pair of parentheses, or the expression itself
// when it is not parenthesized.
ExpressionTree* skipParen(ExpressionTree* node) {
  // The callers write "(" and ")" themselves, so a parenthesized condition has to be unwrapped
  // before it is scanned; scanned whole, it would ask the token stream for the same parentheses
  // twice.
  return node->getKind() == Kind::PARENTHESIZED ? Trees::skipParen(node) : node;
}

bool isBlock(const Tree* tree) { return tree != nullptr && tree->getKind() == Kind::BLOCK; }

}  // namespace

// ---------------------------------------------------------------------------
// Blocks
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitBlock(BlockTree* node) {
  // A block for which the enclosing construct passes no options: an empty one is not collapsed,
  // and blank lines after "{" and before "}" are dropped.
  visitBlock(node, CollapseEmptyOrNot::NO, AllowLeadingBlankLine::NO, AllowTrailingBlankLine::NO);
}

// The options come from the construct that owns the block. Collapsing applies only when it is
// asked for and the block has no statements: the body of "while (x) {}" passes YES and stays "{}",
// while in "if (a) {} else {}" both bodies pass NO and get "}" on a line of its own.
void JavaInputAstVisitor::visitBlock(BlockTree* node, CollapseEmptyOrNot collapseEmptyOrNot,
                                     AllowLeadingBlankLine allowLeadingBlankLine,
                                     AllowTrailingBlankLine allowTrailingBlankLine) {
  sync(node);
  // The block of a static initializer carries the keyword as a flag, so it is written here, before
  // either form of the braces.
  if (node->isStatic()) {
    token(u"static");
    builder.space();
  }
  if (collapseEmptyOrNot == CollapseEmptyOrNot::YES && node->getStatements().empty()) {
    // The token stream decides what is written for an empty body: where the input has ";" next,
    // asking for "{" would not match it.
    if (builder.peekToken() == StringView(u";")) {
      token(u";");
    } else {
      tokenBreakTrailingComment(u"{", plusTwo);
      // No break is put between the braces, and a blank line between them in the input is not
      // kept.
      builder.blankLineWanted(BlankLineWanted::NO);
      token(u"}", plusTwo);
    }
    return;
  }
  // "{" is written inside the statements' level. A block comment after it
  // moves to a line of its own indented from that level, one step deeper than
  // the statements; in an empty block it follows the level's close and
  // stands where the statements would.
  builder.open(ZERO);
  builder.open(plusTwo);
  tokenBreakTrailingComment(u"{", plusTwo);
  // PRESERVE keeps a blank line the input has at this place, NO removes it. The wish is stated
  // before visitStatements writes the break in front of the first statement.
  builder.blankLineWanted(allowLeadingBlankLine == AllowLeadingBlankLine::NO ? BlankLineWanted::NO
                                                                             : BlankLineWanted::PRESERVE);
  // Passing false asks for a forced break before the first statement, since "{" has just ended its
  // line.
  visitStatements(node->getStatements(), false);
  // The statements' level closes before the forced break, so "}" takes the indentation of the
  // outer ZERO level and lines up with the construct rather than with the statements.
  builder.close();
  builder.forcedBreak();
  builder.close();
  builder.blankLineWanted(allowTrailingBlankLine == AllowTrailingBlankLine::NO ? BlankLineWanted::NO
                                                                               : BlankLineWanted::PRESERVE);
  markForPartialFormat();
  token(u"}", plusTwo);
}

// With first set, the first statement continues the current line; otherwise it gets a forced break
// like the ones after it. Blank lines are preserved only between statements, because the caller
// has already settled what happens before the first one. An empty list writes no statement breaks
// at all.
void JavaInputAstVisitor::visitStatements(List<StatementTree> statements, bool first) {
  PeekingIterator it{List<Tree>(statements)};
  dropEmptyDeclarations();
  bool firstStatement = true;
  // -1 means that no statement has been handled yet; mayGoPlain then gets this statement's own end
  // in place of the previous start.
  int previousStart = -1;
  while (it.hasNext()) {
    Tree* statement = it.next();
    if (firstStatement) {
      if (!first) builder.forcedBreak();
    } else {
      builder.forcedBreak();
      builder.blankLineWanted(BlankLineWanted::PRESERVE);
    }
    // A first statement without a break before it (a case's block) stays on
    // the line of what precedes it: no region may end in that line.
    if (!firstStatement || !first) markForPartialFormat();
    firstStatement = false;
    const int start = Trees::getStartPosition(statement);
    // A declaration such as "int a, b;" is several sibling trees. variableFragments gathers them
    // and moves the iterator past them, so it has to run before the hasNext and peek calls below:
    // with "int a, b; f();" the peeked tree is then f() and not b.
    SmallVector<VariableTree*, 4> fragments = variableFragments(it, statement);
    // The end is that of the last fragment, so a declaration is judged as a whole. The last
    // statement of a list fails hasNext and is laid out in the usual way, as is everything inside
    // an expression.
    if (const int end = getEndPosition(fragments.empty() ? statement : fragments.back());
        it.hasNext() && !inExpression() &&
        builder.mayGoPlain(end, previousStart >= 0 ? previousStart : end, getEndPosition(it.peek()))) {
      // A statement away from a ranged layout's ranges, between two forced
      // breaks of the statements' level (the last one has none after it in
      // that level), goes plain like a member (OpsBuilder::plainTokens). A
      // range in the statement before or after it keeps that one whole, up
      // to this one's toks: the ranges keep away from those too.
      builder.plainTokens(end);
    } else if (!fragments.empty()) {
      visitVariables(fragments, DeclarationKind::NONE,
                     canLocalHaveHorizontalAnnotations(fragments.front()->getModifiers()));
    } else {
      scan(statement);
    }
    // Updated on all three paths, so a statement that went plain still counts as the previous one
    // for the next.
    previousStart = start;
  }
}

// Writes the gap before the body as well, so callers must not add a space after ")" or "else". A
// block follows on the same line; any other statement sits behind a break indented by two, so "if
// (a) return;" stays on one line when it fits and otherwise moves its body down.
void JavaInputAstVisitor::visitStatement(StatementTree* node, CollapseEmptyOrNot collapseEmptyOrNot,
                                         AllowLeadingBlankLine, AllowTrailingBlankLine allowTrailingBlank) {
  sync(node);
  if (isBlock(node)) {
    builder.space();
    // A body block always keeps a blank line after its "{".
    visitBlock(node->as<BlockTree>(), collapseEmptyOrNot, AllowLeadingBlankLine::YES, allowTrailingBlank);
  } else {
    builder.open(plusTwo);
    builder.breakOp(u" ");
    scan(node);
    builder.close();
  }
}

// ---------------------------------------------------------------------------
// Conditionals and loops
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitIf(IfTree* node) {
  sync(node);
  // The chain if ... else if ... else if ..., flattened.
  ExpressionList expressions;
  // The two lists run in parallel. For "if (a) x; else if (b) y; else z;" they become [a, b] and
  // [x, y], last is the second if, and finalElse is z. Flattening puts all clauses in one level,
  // so a long chain does not indent further with each "else if".
  SmallVector<StatementTree*, 8> statements;
  IfTree* last = node;
  while (true) {
    expressions.push_back(last->getCondition());
    statements.push_back(last->getThenStatement());
    StatementTree* elseStatement = last->getElseStatement();
    // The walk ends at an else that is missing or is not an if, so finalElse below is null or a
    // plain statement or block.
    if (elseStatement == nullptr || elseStatement->getKind() != Kind::IF) break;
    last = elseStatement->as<IfTree>();
  }
  StatementTree* finalElse = last->getElseStatement();
  size_t n = expressions.size();
  builder.open(ZERO);
  // Tells whether the clause just written ended in "}". If it did, "else" follows on that line
  // after a space; after an unbraced statement it has to start a new line.
  bool followingBlock = false;
  for (size_t i = 0; i < n; i++) {
    if (i > 0) {
      if (followingBlock) {
        builder.space();
      } else {
        builder.forcedBreak();
      }
      token(u"else");
      builder.space();
    }
    token(u"if");
    builder.space();
    token(u"(");
    scan(skipParen(expressions[i]));
    token(u")");
    // An empty body collapses to "{}" only for an if with no else of any kind, since otherwise
    // another clause follows its "}".
    bool onlyClause = n == 1 && finalElse == nullptr;
    // A clause with another after it may keep a blank line before its "}". With two conditions and
    // no final else, i = 0 gives true and i = 1 gives false; with a final else both give true.
    bool trailingClause = i < n - 1 || finalElse != nullptr;
    visitStatement(statements[i], onlyClause ? CollapseEmptyOrNot::YES : CollapseEmptyOrNot::NO,
                   AllowLeadingBlankLine::YES,
                   trailingClause ? AllowTrailingBlankLine::YES : AllowTrailingBlankLine::NO);
    followingBlock = isBlock(statements[i]);
  }
  if (finalElse != nullptr) {
    if (followingBlock) {
      builder.space();
    } else {
      builder.forcedBreak();
    }
    // No space is written here, unlike before "if" above, because visitStatement writes the gap to
    // the body.
    token(u"else");
    visitStatement(finalElse, CollapseEmptyOrNot::NO, AllowLeadingBlankLine::YES, AllowTrailingBlankLine::NO);
  }
  builder.close();
}

void JavaInputAstVisitor::visitWhileLoop(WhileLoopTree* node) {
  sync(node);
  token(u"while");
  builder.space();
  token(u"(");
  scan(skipParen(node->getCondition()));
  token(u")");
  visitStatement(node->getStatement(), CollapseEmptyOrNot::YES, AllowLeadingBlankLine::YES, AllowTrailingBlankLine::NO);
}

void JavaInputAstVisitor::visitDoWhileLoop(DoWhileLoopTree* node) {
  sync(node);
  token(u"do");
  visitStatement(node->getStatement(), CollapseEmptyOrNot::YES, AllowLeadingBlankLine::YES,
                 AllowTrailingBlankLine::YES);
  // After a block, "while" stays on the line of the "}". After an unbraced body the gap is a break
  // that may become a new line.
  if (isBlock(node->getStatement())) {
    builder.space();
  } else {
    builder.breakOp(u" ");
  }
  token(u"while");
  builder.space();
  token(u"(");
  scan(skipParen(node->getCondition()));
  token(u")");
  token(u";");
}

void JavaInputAstVisitor::visitForLoop(ForLoopTree* node) {
  sync(node);
  token(u"for");
  builder.space();
  token(u"(");
  // This level spans the whole header up to ")", so a wrapped condition or update is indented by
  // four from the statement.
  builder.open(plusFour);
  builder.fenceComments();
  List<StatementTree> initializer = node->getInitializer();
  // Two or more initializer expressions, as in "i = 0, j = n", get a further indent of four so
  // that their continuation lines stand apart from the condition. A declaration or a single
  // expression gets none.
  bool severalExpressions = initializer.size() >= 2 && initializer[0]->getKind() == Kind::EXPRESSION_STATEMENT;
  builder.open(severalExpressions ? plusFour : ZERO);
  // The ";" after the initializer is written per case: here directly, below after the last
  // expression. The declaration branch writes none of its own and leaves it to visitVariables.
  if (initializer.empty()) {
    token(u";");
  } else if (initializer[0]->getKind() == Kind::VARIABLE) {
    // The variables of one declaration are separate trees in the initializer list, so they are
    // gathered into one set of fragments, as visitStatements does.
    PeekingIterator it{List<Tree>(initializer)};
    Tree* first = it.next();
    visitVariables(variableFragments(it, first), DeclarationKind::NONE, Direction::HORIZONTAL);
  } else {
    builder.open(ZERO);
    bool first = true;
    for (StatementTree* t : initializer) {
      if (!first) {
        token(u",");
        builder.breakOp(u" ");
      }
      first = false;
      // The inner expression is scanned, not the statement: visitExpressionStatement would write a
      // ";" after each one, where the input has a comma.
      scan(t->as<ExpressionStatementTree>()->getExpression());
    }
    token(u";");
    builder.close();
  }
  builder.close();
  // Written even when there is no condition. In "for (;;)" this gives the space after the first
  // ";", and the empty update list gives the one after the second, so the header reads "for (; ;
  // )".
  builder.breakOp(u" ");
  if (node->getCondition() != nullptr) scan(node->getCondition());
  token(u";");
  List<ExpressionStatementTree> update = node->getUpdate();
  if (!update.empty()) {
    builder.breakOp(u" ");
    builder.open(update.size() >= 2 ? plusFour : ZERO);
    bool first = true;
    for (ExpressionStatementTree* t : update) {
      if (!first) {
        token(u",");
        // Updates are separated by fill breaks, so as many as fit share a line.
        builder.breakToFill(u" ");
      }
      first = false;
      scan(t->getExpression());
    }
    // Java has no ";" after the update list, so the token is guessed rather than demanded with
    // token().
    builder.guessToken(u";");
    builder.close();
  } else {
    builder.space();
  }
  builder.close();
  token(u")");
  visitStatement(node->getStatement(), CollapseEmptyOrNot::YES, AllowLeadingBlankLine::YES, AllowTrailingBlankLine::NO);
}

void JavaInputAstVisitor::visitEnhancedForLoop(EnhancedForLoopTree* node) {
  sync(node);
  builder.open(ZERO);
  token(u"for");
  builder.space();
  token(u"(");
  builder.open(ZERO);
  // The loop is laid out as a declaration whose initializer is the iterated expression, with ":"
  // in the place of "=". Annotations on the variable stay on its line.
  visitToDeclare(DeclarationKind::NONE, Direction::HORIZONTAL, node->getVariable(), node->getExpression(), u":",
                 std::nullopt, nullptr);
  builder.close();
  token(u")");
  builder.close();
  visitStatement(node->getStatement(), CollapseEmptyOrNot::YES, AllowLeadingBlankLine::YES, AllowTrailingBlankLine::NO);
}

// ---------------------------------------------------------------------------
// Simple statements
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitLabeledStatement(LabeledStatementTree* node) {
  sync(node);
  builder.open(ZERO);
  visit(node->getLabel());
  token(u":");
  // The labelled statement starts a new line. The break belongs to a level without indent, so the
  // statement lines up with its label.
  builder.forcedBreak();
  builder.close();
  scan(node->getStatement());
}

void JavaInputAstVisitor::visitReturn(ReturnTree* node) {
  sync(node);
  token(u"return");
  if (node->getExpression() != nullptr) {
    builder.space();
    scan(node->getExpression());
  }
  token(u";");
}

void JavaInputAstVisitor::visitThrow(ThrowTree* node) {
  sync(node);
  token(u"throw");
  builder.space();
  scan(node->getExpression());
  token(u";");
}

void JavaInputAstVisitor::visitBreak(BreakTree* node) {
  sync(node);
  builder.open(plusFour);
  token(u"break");
  // An unlabelled jump has an empty name here, not a null one. With a label the gap may break, and
  // the label is then indented by four.
  if (!node->getLabel().empty()) {
    builder.breakOp(u" ");
    visit(node->getLabel());
  }
  builder.close();
  token(u";");
}

void JavaInputAstVisitor::visitContinue(ContinueTree* node) {
  sync(node);
  builder.open(plusFour);
  token(u"continue");
  if (!node->getLabel().empty()) {
    builder.breakOp(u" ");
    visit(node->getLabel());
  }
  token(u";");
  builder.close();
}

void JavaInputAstVisitor::visitAssert(AssertTree* node) {
  sync(node);
  builder.open(ZERO);
  token(u"assert");
  builder.space();
  // The extra indent matters only when there is a detail, because the break before ":" belongs to
  // this level: a wrapped assert continues on a line that starts with ":".
  builder.open(node->getDetail() == nullptr ? ZERO : plusFour);
  builder.fenceComments();
  scan(node->getCondition());
  if (node->getDetail() != nullptr) {
    builder.breakOp(u" ");
    token(u":");
    builder.space();
    scan(node->getDetail());
  }
  builder.close();
  builder.close();
  token(u";");
}

void JavaInputAstVisitor::visitExpressionStatement(ExpressionStatementTree* node) {
  sync(node);
  scan(node->getExpression());
  token(u";");
}

void JavaInputAstVisitor::visitEmptyStatement(EmptyStatementTree* node) {
  sync(node);
  // The ";" stands on a line of its own (or was written already).
  dropEmptyDeclarations();
}

void JavaInputAstVisitor::visitSynchronized(SynchronizedTree* node) {
  sync(node);
  token(u"synchronized");
  builder.space();
  token(u"(");
  builder.open(plusFour);
  // A long lock expression may move to the line after "(", indented by four.
  builder.breakOp();
  scan(skipParen(node->getExpression()));
  builder.close();
  token(u")");
  builder.space();
  // The block is reached through scan and carries no options, so an empty one is not collapsed,
  // unlike an empty loop body.
  scan(node->getBlock());
}

// ---------------------------------------------------------------------------
// Try and catch
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitTry(TryTree* node) {
  sync(node);
  builder.open(ZERO);
  token(u"try");
  builder.space();
  List<Tree> resources = node->getResources();
  if (!resources.empty()) {
    token(u"(");
    // Several resources stand one per line, with those after the first indented by four; the first
    // stays on the line of "(". A single resource needs no extra indent.
    builder.open(resources.size() >= 2 ? plusFour : ZERO);
    builder.fenceComments();
    bool first = true;
    for (Tree* resource : resources) {
      if (!first) builder.forcedBreak();
      first = false;
      // A resource is either a declaration or, since Java 9, an expression that names an existing
      // variable. The declaration is laid out like a parameter with "=" and its initializer.
      if (auto* variable = resource->dyn<VariableTree>()) {
        declareOne(DeclarationKind::PARAMETER, inlineAnnotationDirection(variable->getModifiers()),
                   variable->getModifiers(), variable->getType(), variable->getName(), u"=", variable->getInitializer(),
                   std::nullopt, nullptr, std::nullopt, nullptr);
      } else {
        scan(resource);
      }
      // The ";" is taken from the token stream because Java makes it optional after the last
      // resource. In "try (A a = f(); B b = g())" it is found after f() and not after g().
      if (builder.peekToken() == StringView(u";")) {
        token(u";");
        builder.space();
      }
    }
    if (builder.peekToken() == StringView(u";")) {
      token(u";");
      builder.space();
    }
    token(u")");
    builder.close();
    builder.space();
  }
  List<CatchTree> catches = node->getCatches();
  bool hasFinally = node->getFinallyBlock() != nullptr;
  // A try with resources may stand alone. Only then may its empty block collapse to "{}" and is a
  // blank line before its "}" dropped.
  bool trailingClauses = !catches.empty() || hasFinally;
  visitBlock(node->getBlock(), trailingClauses ? CollapseEmptyOrNot::NO : CollapseEmptyOrNot::YES,
             AllowLeadingBlankLine::YES, trailingClauses ? AllowTrailingBlankLine::YES : AllowTrailingBlankLine::NO);
  for (size_t i = 0; i < catches.size(); i++) {
    // With two catches and no finally this is true for the first and false for the second. The
    // unsigned size() - 1 cannot wrap here, as the loop body does not run for an empty list.
    bool trailing = i < catches.size() - 1 || hasFinally;
    visitCatchClause(catches[i], trailing ? AllowTrailingBlankLine::YES : AllowTrailingBlankLine::NO);
  }
  if (hasFinally) {
    builder.space();
    token(u"finally");
    builder.space();
    visitBlock(node->getFinallyBlock(), CollapseEmptyOrNot::NO, AllowLeadingBlankLine::YES, AllowTrailingBlankLine::NO);
  }
  builder.close();
}

void JavaInputAstVisitor::visitCatchClause(CatchTree* node, AllowTrailingBlankLine allowTrailingBlankLine) {
  sync(node);
  // The space follows the "}" of the block before, which visitBlock leaves as the end of its line.
  builder.space();
  token(u"catch");
  builder.space();
  token(u"(");
  builder.open(plusFour);
  builder.fenceComments();
  VariableTree* parameter = node->getParameter();
  // The alternatives of a multi-catch need the parameter's modifiers and name around them, so
  // visitUnionType gets the whole declaration and not just the type.
  if (parameter->getType() != nullptr && parameter->getType()->getKind() == Kind::UNION_TYPE) {
    builder.open(ZERO);
    visitUnionType(parameter);
    builder.close();
  } else {
    builder.breakToFill();
    builder.open(ZERO);
    scan(parameter);
    builder.close();
  }
  builder.close();
  token(u")");
  builder.space();
  visitBlock(node->getBlock(), CollapseEmptyOrNot::NO, AllowLeadingBlankLine::YES, allowTrailingBlankLine);
}

// Lays out "catch (A | B | C e)" with a possible break before each "|". The loop writes "A | B";
// the last alternative is left to declareOne, which joins it with the name as "C e".
void JavaInputAstVisitor::visitUnionType(VariableTree* declaration) {
  builder.open(ZERO);
  sync(declaration);
  visitAndBreakModifiers(declaration->getModifiers(), Direction::HORIZONTAL, nullptr);
  List<Tree> alternatives = declaration->getType()->as<UnionTypeTree>()->getTypeAlternatives();
  size_t n = alternatives.size();
  // Written as i + 1 < n so that the unsigned count is never lowered below zero.
  for (size_t i = 0; i + 1 < n; i++) {
    if (i > 0) {
      builder.breakOp(u" ");
      token(u"|");
      builder.space();
    }
    scan(alternatives[i]);
  }
  // Written without a check, which relies on a union type having at least two alternatives, as
  // Java's grammar requires.
  builder.breakOp(u" ");
  token(u"|");
  builder.space();
  // The modifiers are null because visitAndBreakModifiers has already written them in front of the
  // first alternative.
  declareOne(DeclarationKind::NONE, Direction::HORIZONTAL, nullptr, alternatives[n - 1], declaration->getName(), u"=",
             declaration->getInitializer(), std::nullopt, nullptr, std::nullopt, nullptr);
  builder.close();
}

void JavaInputAstVisitor::visitCatch(CatchTree*) {
  // visitTry calls visitCatchClause directly, since the layout depends on whether another clause
  // follows, which the tree alone does not tell.
  throw IllegalStateError("expected manual descent into catch trees");
}

void JavaInputAstVisitor::visitUnionType(UnionTypeTree*) {
  // The overload that takes the declaration does this work, called from visitCatchClause.
  throw IllegalStateError("expected manual descent into union types");
}

// ---------------------------------------------------------------------------
// Switch
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitSwitch(SwitchTree* node) {
  sync(node);
  visitSwitch(node->getExpression(), node->getCases());
}

void JavaInputAstVisitor::visitSwitch(ExpressionTree* expression, List<CaseTree> cases) {
  builder.open(ZERO);
  token(u"switch");
  builder.space();
  token(u"(");
  scan(skipParen(expression));
  token(u")");
  builder.space();
  tokenBreakTrailingComment(u"{", plusTwo);
  // A blank line between "{" and the first case is dropped; the loop preserves one only from the
  // second case on.
  builder.blankLineWanted(BlankLineWanted::NO);
  builder.open(plusTwo);
  bool first = true;
  for (CaseTree* caseTree : cases) {
    if (!first) builder.blankLineWanted(BlankLineWanted::PRESERVE);
    first = false;
    // visitCase writes its own forced break, so none is written here. It falls in the level above
    // and indents the labels by two.
    scan(caseTree);
  }
  // Closed before the break so that "}" lines up with "switch" and not with the cases.
  builder.close();
  builder.forcedBreak();
  builder.blankLineWanted(BlankLineWanted::NO);
  token(u"}", plusTwo);
  builder.close();
}

void JavaInputAstVisitor::visitCase(CaseTree* node) {
  // Group form only: labels with ":" followed by statements. Rule cases
  // ("->") come only from the front ends the language-level translators serve.
  if (node->getCaseKind() != CaseKind::STATEMENT) {
    // Thrown before any token is written, with the name of the unsupported kind as the message.
    throw IllegalArgumentError(std::string(caseKindName(node->getCaseKind())));
  }
  sync(node);
  markForPartialFormat();
  builder.forcedBreak();
  // A label without an expression is the default label.
  if (node->getExpression() == nullptr) {
    token(u"default", plusTwo);
    token(u":");
  } else {
    token(u"case", plusTwo);
    builder.space();
    scan(node->getExpression());
    token(u":");
  }
  // The dereference relies on the check of the case kind above, as a group case has a statement
  // list, though it may be empty.
  List<StatementTree> statements = *node->getStatements();
  // With exactly one statement that is a block, "{" stays on the label's line and the indent is
  // ZERO, so its "}" lines up with "case". In all other cases the statements start on the next
  // line, two deeper than the label.
  bool blockBody = statements.size() == 1 && isBlock(statements[0]);
  builder.open(blockBody ? ZERO : plusTwo);
  if (blockBody) builder.space();
  // blockBody doubles as the flag that leaves out the break before the first statement. A label
  // without statements, which falls through to the next group, writes nothing more.
  visitStatements(statements, blockBody);
  builder.close();
}

}  // namespace zd
