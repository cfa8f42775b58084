// Trees: positions, lengths and source text of syntax-tree nodes, operator
// texts and precedences, the method name of a call and the inside of a
// parenthesized expression. Stateless helpers over the tree of
// frontend/tree/AllTrees.h, used by the translator and the pipeline.
#pragma once

#include "frontend/tree/AllTrees.h"
#include "frontend/tree/TreePath.h"

namespace zd::Trees {

// The first character of the node's first token (modifiers included).
int getStartPosition(const platform::Tree* node);
// Just after the node's last character, as the end-position table has it;
// the path (or the unit) names the compilation unit the node belongs to.
int getEndPosition(const platform::Tree* node, const platform::TreePath& path);
int getEndPosition(const platform::Tree* node, const platform::CompilationUnitTree* unit);
// End position minus start position.
int getLength(const platform::Tree* node, const platform::TreePath& path);
// The node's source text: a view of the unit's text, alive as long as it.
StringView getSourceForNode(const platform::Tree* node, const platform::TreePath& path);
StringView getSourceForNode(const platform::Tree* node, const platform::CompilationUnitTree* unit);
// The simple name of the invoked method.
platform::Name getMethodName(const platform::MethodInvocationTree* invocation);
// The operator of a unary, binary, assignment or compound-assignment node:
// "=" for an assignment, the binary operator followed by "=" for a compound
// assignment ("+=", ">>>="), else the operator ("+", "++", "!", ...). The
// text is a constant.
StringView operatorName(const platform::ExpressionTree* expression);
// The front end's precedence of the node's operator (TreeInfo.h).
int precedence(const platform::ExpressionTree* expression);
// The expression inside a parenthesized expression.
platform::ExpressionTree* skipParen(const platform::ExpressionTree* expression);

}  // namespace zd::Trees
