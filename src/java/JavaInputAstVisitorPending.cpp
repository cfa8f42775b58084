// Visits whose translation is not written yet. Each fails with an internal
// error naming what it would have translated; scan() reports it as a
// FormattingError at the current input position. An entry goes away when
// its real body is written in the file of its area.
#include <string>

#include "core/Errors.h"
#include "java/JavaInputAstVisitor.h"
#include "java/java14/Java14InputAstVisitor.h"
#include "java/java21/Java21InputAstVisitor.h"

namespace zd {

using namespace platform;

namespace {

// Stands in for a whole body, so it has to leave by exception. Callers with a bool, pointer, list
// or optional result have no return statement after it; that is sound only while control cannot
// come back from here, which [[noreturn]] tells the compiler. If it ever returned, the behaviour
// would be undefined.
[[noreturn]] void pending(std::string_view what) {
  // The view is copied into a std::string first, which gives the concatenation a string operand
  // and leaves the message independent of the viewed characters. For visitIf the text becomes "not
  // yet translated: IF".
  throw IllegalStateError("not yet translated: " + std::string(what));
}

}  // namespace

// ---------------------------------------------------------------------------
// Blocks and statements; try, catch and switch
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitBlock(BlockTree*) { pending("BLOCK"); }

// Reports the same "BLOCK" as the one-argument overload, so the message alone does not tell which
// of the two was entered.
void JavaInputAstVisitor::visitBlock(BlockTree*, CollapseEmptyOrNot, AllowLeadingBlankLine, AllowTrailingBlankLine) {
  pending("BLOCK");
}

// The label is in lower case because it describes a list of statements, not one kind of tree; the
// helpers for guards, permits and operators follow the same habit.
void JavaInputAstVisitor::visitStatements(List<StatementTree>, bool) { pending("statements"); }

void JavaInputAstVisitor::visitStatement(StatementTree*, CollapseEmptyOrNot, AllowLeadingBlankLine,
                                         AllowTrailingBlankLine) {
  pending("statement");
}

void JavaInputAstVisitor::visitIf(IfTree*) { pending("IF"); }

void JavaInputAstVisitor::visitWhileLoop(WhileLoopTree*) { pending("WHILE_LOOP"); }

void JavaInputAstVisitor::visitDoWhileLoop(DoWhileLoopTree*) { pending("DO_WHILE_LOOP"); }

void JavaInputAstVisitor::visitForLoop(ForLoopTree*) { pending("FOR_LOOP"); }

void JavaInputAstVisitor::visitEnhancedForLoop(EnhancedForLoopTree*) { pending("ENHANCED_FOR_LOOP"); }

void JavaInputAstVisitor::visitLabeledStatement(LabeledStatementTree*) { pending("LABELED_STATEMENT"); }

void JavaInputAstVisitor::visitReturn(ReturnTree*) { pending("RETURN"); }

void JavaInputAstVisitor::visitThrow(ThrowTree*) { pending("THROW"); }

void JavaInputAstVisitor::visitBreak(BreakTree*) { pending("BREAK"); }

void JavaInputAstVisitor::visitContinue(ContinueTree*) { pending("CONTINUE"); }

void JavaInputAstVisitor::visitAssert(AssertTree*) { pending("ASSERT"); }

void JavaInputAstVisitor::visitExpressionStatement(ExpressionStatementTree*) { pending("EXPRESSION_STATEMENT"); }

void JavaInputAstVisitor::visitEmptyStatement(EmptyStatementTree*) { pending("EMPTY_STATEMENT"); }

void JavaInputAstVisitor::visitSynchronized(SynchronizedTree*) { pending("SYNCHRONIZED"); }

void JavaInputAstVisitor::visitTry(TryTree*) { pending("TRY"); }

// Shares the label "CATCH" with visitCatch, which takes the tree alone; a search for that label
// finds both.
void JavaInputAstVisitor::visitCatchClause(CatchTree*, AllowTrailingBlankLine) { pending("CATCH"); }

void JavaInputAstVisitor::visitUnionType(VariableTree*) { pending("UNION_TYPE"); }

void JavaInputAstVisitor::visitSwitch(SwitchTree*) { pending("SWITCH"); }

// Takes the selector expression and the cases apart from any switch node, so it has no node to ask
// for a kind and uses the fixed label of the SwitchTree overload.
void JavaInputAstVisitor::visitSwitch(ExpressionTree*, List<CaseTree>) { pending("SWITCH"); }

void JavaInputAstVisitor::visitCase(CaseTree*) { pending("CASE"); }

void JavaInputAstVisitor::visitCatch(CatchTree*) { pending("CATCH"); }

void JavaInputAstVisitor::visitUnionType(UnionTypeTree*) { pending("UNION_TYPE"); }

// ---------------------------------------------------------------------------
// Operators and simple expressions
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitBinary(BinaryTree* node) { pending(kindName(node->getKind())); }

// Throws before touching either vector, so whatever operands and operators the caller had
// collected stay as they were.
void JavaInputAstVisitor::walkInfix(int, ExpressionTree*, std::vector<ExpressionTree*>&, std::vector<String>&) {
  pending("binary operators");
}

void JavaInputAstVisitor::visitAssignment(AssignmentTree*) { pending("ASSIGNMENT"); }

// One node class serves many operators (+=, -= and so on), so the label comes from the node's own
// kind. Unlike the visits with a fixed label, this one dereferences its argument, which must not
// be null.
void JavaInputAstVisitor::visitCompoundAssignment(CompoundAssignmentTree* node) { pending(kindName(node->getKind())); }

void JavaInputAstVisitor::visitConditionalExpression(ConditionalExpressionTree*) { pending("CONDITIONAL_EXPRESSION"); }

// As for compound assignments, the kind tells apart operators such as negation and increment; node
// must not be null.
void JavaInputAstVisitor::visitUnary(UnaryTree* node) { pending(kindName(node->getKind())); }

// Gives no answer at all: the exception keeps a caller from taking a default false for "not
// ambiguous".
bool JavaInputAstVisitor::ambiguousUnaryOperator(UnaryTree*, StringView) { pending("unary operators"); }

// Throws instead of returning an empty optional, which a caller could read as an expression
// without a tag.
std::optional<Tag> JavaInputAstVisitor::unaryTag(ExpressionTree*) { pending("unary operators"); }

void JavaInputAstVisitor::visitInstanceOf(InstanceOfTree*) { pending("INSTANCE_OF"); }

void JavaInputAstVisitor::visitTypeCast(TypeCastTree*) { pending("TYPE_CAST"); }

void JavaInputAstVisitor::visitParenthesized(ParenthesizedTree*) { pending("PARENTHESIZED"); }

// Integer, string, boolean and other literals share this node class, so the message names the kind
// of the literal met. The node must not be null.
void JavaInputAstVisitor::visitLiteral(LiteralTree* node) { pending(kindName(node->getKind())); }

void JavaInputAstVisitor::visitIdentifier(IdentifierTree*) { pending("IDENTIFIER"); }

// ---------------------------------------------------------------------------
// Language level 14 (all but handleModule)
// ---------------------------------------------------------------------------

List<Tree> java14::Java14InputAstVisitor::getPermitsClause(ClassTree*) { pending("permits"); }

// Throws instead of returning null, so a failure cannot pass for a case that has no guard.
ExpressionTree* java14::Java14InputAstVisitor::getGuard(CaseTree*) { pending("guard"); }

// Classes, interfaces, enums and records all arrive as ClassTree, hence the label read from the
// node, which must not be null.
void java14::Java14InputAstVisitor::visitClass(ClassTree* node) { pending(kindName(node->getKind())); }

void java14::Java14InputAstVisitor::visitRecordDeclaration(ClassTree*) { pending("RECORD"); }

// Uses the label of visitRecordDeclaration, so "RECORD" in a message can come from either.
std::vector<VariableTree*> java14::Java14InputAstVisitor::recordVariables(ClassTree*) { pending("RECORD"); }

void java14::Java14InputAstVisitor::visitSwitchExpression(SwitchExpressionTree*) { pending("SWITCH_EXPRESSION"); }

void java14::Java14InputAstVisitor::visitYield(YieldTree*) { pending("YIELD"); }

void java14::Java14InputAstVisitor::visitCase(CaseTree*) { pending("CASE"); }

void java14::Java14InputAstVisitor::visitBindingPattern(BindingPatternTree*) { pending("BINDING_PATTERN"); }

void java14::Java14InputAstVisitor::visitBindingPattern(ModifiersTree*, Tree*, Name) { pending("BINDING_PATTERN"); }

bool java14::Java14InputAstVisitor::isVarType(Tree*) { pending("VAR_TYPE"); }

void java14::Java14InputAstVisitor::visitInstanceOf(InstanceOfTree*) { pending("INSTANCE_OF"); }

void java14::Java14InputAstVisitor::visitLambdaExpression(LambdaExpressionTree*) { pending("LAMBDA_EXPRESSION"); }

// ---------------------------------------------------------------------------
// Language level 21
// ---------------------------------------------------------------------------

ExpressionTree* java21::Java21InputAstVisitor::getGuard(CaseTree*) { pending("guard"); }

// The qualified name binds the call to the level 14 version without virtual dispatch. A plain
// scan(tree) here would call this same method again and recurse without end.
void java21::Java21InputAstVisitor::scan(Tree* tree) { Java14InputAstVisitor::scan(tree); }

// Forwards like scan above, and needs the qualifier for the same reason; neither of the two throws
// by itself.
void java21::Java21InputAstVisitor::variableName(Name name) { Java14InputAstVisitor::variableName(name); }

void java21::Java21InputAstVisitor::visitConstantCaseLabel(ConstantCaseLabelTree*) { pending("CONSTANT_CASE_LABEL"); }

void java21::Java21InputAstVisitor::visitPatternCaseLabel(PatternCaseLabelTree*) { pending("PATTERN_CASE_LABEL"); }

void java21::Java21InputAstVisitor::visitDefaultCaseLabel(DefaultCaseLabelTree*) { pending("DEFAULT_CASE_LABEL"); }

void java21::Java21InputAstVisitor::visitDeconstructionPattern(DeconstructionPatternTree*) {
  pending("DECONSTRUCTION_PATTERN");
}

}  // namespace zd
