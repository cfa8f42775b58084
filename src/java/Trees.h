// Trees: positions, lengths and source text of syntax-tree nodes, operator
// texts and precedences, the method name of a call and the inside of a
// parenthesized expression. Stateless helpers over the tree of
// frontend/tree/AllTrees.h, used by the translator and the pipeline.
#pragma once

#include "frontend/tree/AllTrees.h"
#include "frontend/tree/TreePath.h"

namespace zd::Trees {

// The first character of the node's first token (modifiers included).
int getStartPosition(const frontend::Tree* node);
// Just after the node's last character, as the end-position table has it;
// the path (or the unit) names the compilation unit the node belongs to.
int getEndPosition(const frontend::Tree* node, const frontend::TreePath& path);
int getEndPosition(const frontend::Tree* node, const frontend::CompilationUnitTree* unit);
// End position minus start position.
int getLength(const frontend::Tree* node, const frontend::TreePath& path);
// The node's source text: a view of the unit's text, alive as long as it.
StringView getSourceForNode(const frontend::Tree* node, const frontend::TreePath& path);
StringView getSourceForNode(const frontend::Tree* node, const frontend::CompilationUnitTree* unit);
// The simple name of the invoked method.
frontend::Name getMethodName(const frontend::MethodInvocationTree* invocation);
// The operator of a unary, binary, assignment or compound-assignment node:
// "=" for an assignment, the binary operator followed by "=" for a compound
// assignment ("+=", ">>>="), else the operator ("+", "++", "!", ...). The
// text is a constant.
StringView operatorName(const frontend::ExpressionTree* expression);
// The front end's precedence of the node's operator (TreeInfo.h).
int precedence(const frontend::ExpressionTree* expression);
// The expression inside a parenthesized expression.
frontend::ExpressionTree* skipParen(const frontend::ExpressionTree* expression);

}  // namespace zd::Trees
