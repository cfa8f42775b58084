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

[[noreturn]] void pending(std::string_view what) {
  throw IllegalStateError("not yet translated: " + std::string(what));
}

}  // namespace

// ---------------------------------------------------------------------------
// Dot chains and method calls
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitMethodInvocation(MethodInvocationTree*) { pending("METHOD_INVOCATION"); }

void JavaInputAstVisitor::visitMemberSelect(MemberSelectTree*) { pending("MEMBER_SELECT"); }

void JavaInputAstVisitor::visitArrayAccess(ArrayAccessTree*) { pending("ARRAY_ACCESS"); }

void JavaInputAstVisitor::visitDot(ExpressionTree*) { pending("dot chain"); }

void JavaInputAstVisitor::visitDotWithPrefix(const std::vector<ExpressionTree*>&, bool, const std::vector<int>&,
                                             doc::FillMode) {
  pending("dot chain");
}

void JavaInputAstVisitor::visitRegularDot(const std::vector<ExpressionTree*>&, bool) { pending("dot chain"); }

void JavaInputAstVisitor::dotExpressionUpToArgs(ExpressionTree*, const doc::BreakTag*) { pending("dot chain"); }

void JavaInputAstVisitor::dotExpressionArgsAndParen(ExpressionTree*, const Indent*, const Indent*) {
  pending("dot chain");
}

bool JavaInputAstVisitor::fillFirstArgument(ExpressionTree*, const std::vector<ExpressionTree*>&, const Indent*) {
  pending("dot chain");
}

std::vector<String> JavaInputAstVisitor::simpleNames(const std::deque<ExpressionTree*>&) { pending("dot chain"); }

bool JavaInputAstVisitor::handleLogStatement(MethodInvocationTree*) { pending("dot chain"); }

std::vector<int> JavaInputAstVisitor::handleStream(const std::vector<ExpressionTree*>&) { pending("dot chain"); }

ExpressionTree* JavaInputAstVisitor::getArrayBase(ExpressionTree*) { pending("ARRAY_ACCESS"); }

std::deque<ExpressionTree*> JavaInputAstVisitor::getArrayIndices(ExpressionTree*) { pending("ARRAY_ACCESS"); }

void JavaInputAstVisitor::formatArrayIndices(std::deque<ExpressionTree*>&) { pending("ARRAY_ACCESS"); }

bool JavaInputAstVisitor::shouldHaveColumnLimit(ExpressionTree*) { pending("ARRAY_ACCESS"); }

// ---------------------------------------------------------------------------
// Argument lists
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::addArguments(List<ExpressionTree>, const Indent*) { pending("arguments"); }

void JavaInputAstVisitor::argList(List<ExpressionTree>) { pending("arguments"); }

int JavaInputAstVisitor::argumentsAreTabular(List<ExpressionTree>) { pending("arguments"); }

bool JavaInputAstVisitor::expressionsAreParallel(const std::vector<std::vector<ExpressionTree*>>&, int, int) {
  pending("arguments");
}

int JavaInputAstVisitor::rowLength(const std::vector<ExpressionTree*>&) { pending("arguments"); }

bool JavaInputAstVisitor::hasOnlyShortItems(const std::vector<ExpressionTree*>&) { pending("arguments"); }

bool JavaInputAstVisitor::isFormatMethod(List<ExpressionTree>) { pending("arguments"); }

bool JavaInputAstVisitor::isFormatString(ExpressionTree*) { pending("arguments"); }

void JavaInputAstVisitor::addTypeArguments(List<Tree>, const Indent*) { pending("type arguments"); }

// ---------------------------------------------------------------------------
// Lambdas, method references and instance creation
// ---------------------------------------------------------------------------

void JavaInputAstVisitor::visitLambdaExpression(LambdaExpressionTree*) { pending("LAMBDA_EXPRESSION"); }

void JavaInputAstVisitor::visitLambdaExpression(LambdaExpressionTree*, bool) { pending("LAMBDA_EXPRESSION"); }

void JavaInputAstVisitor::visitMemberReference(MemberReferenceTree*) { pending("MEMBER_REFERENCE"); }

void JavaInputAstVisitor::visitNewClass(NewClassTree*) { pending("NEW_CLASS"); }

void JavaInputAstVisitor::visitNewArray(NewArrayTree*) { pending("NEW_ARRAY"); }

void JavaInputAstVisitor::visitArrayInitializer(List<ExpressionTree>) { pending("array initializer"); }

}  // namespace zd
