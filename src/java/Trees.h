// Trees: stateless facts about syntax-tree nodes that the translator and
// the pipeline ask for: start and end positions, lengths and source text,
// the operator text and precedence of an operator node, the method name of
// a call, the inside of a parenthesized expression, and the parser itself.
#pragma once

#include "core/Text.h"
#include "platform/AllTrees.h"
#include "platform/JavaParser.h"
#include "platform/TreePath.h"

namespace zd::Trees {

// The position of the node's first character (modifiers and annotations included).
int getStartPosition(const platform::Tree* node);
// The position just after the node's last character.
int getEndPosition(const platform::Tree* node, const platform::TreePathPtr& path);
int getEndPosition(const platform::Tree* node, const platform::CompilationUnitTree* unit);
// End position minus start position.
int getLength(const platform::Tree* node, const platform::TreePathPtr& path);
// The source text from the node's start up to its end.
String getSourceForNode(const platform::Tree* node, const platform::TreePathPtr& path);
// The simple name of the invoked method.
platform::Name getMethodName(const platform::MethodInvocationTree* node);
// "=" for an assignment, the operator's text for a unary or binary node, and
// the binary operator's text followed by "=" for a compound assignment.
String operatorName(const platform::ExpressionTree* expression);
// The front end's precedence of the node's operator.
int precedence(const platform::ExpressionTree* expression);
// The expression inside a pair of parentheses (the node must be parenthesized).
platform::ExpressionTree* skipParen(platform::ExpressionTree* node);
// Parses a source text with documentation comments, end positions and the line map kept.
platform::ParseResult newParser(StringView source);

}  // namespace zd::Trees
