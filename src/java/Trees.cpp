#include "java/Trees.h"

#include "platform/TreeInfo.h"

namespace zd::Trees {

using namespace platform;

int getStartPosition(const Tree* node) { return node->getStartPosition(); }

int getEndPosition(const Tree* node, const TreePathPtr& path) {
  return getEndPosition(node, path == nullptr ? nullptr : path->getCompilationUnit());
}

int getEndPosition(const Tree* node, const CompilationUnitTree*) {
  // Our parser keeps every node's end position on the node itself.
  return node->getEndPosition();
}

int getLength(const Tree* node, const TreePathPtr& path) {
  return getEndPosition(node, path) - getStartPosition(node);
}

String getSourceForNode(const Tree* node, const TreePathPtr& path) {
  StringView source = path->getCompilationUnit()->getSourceText();
  int start = getStartPosition(node);
  int end = getEndPosition(node, path);
  return String(source.substr(start, end - start));
}

Name getMethodName(const MethodInvocationTree* node) {
  ExpressionTree* select = node->getMethodSelect();
  if (const auto* memberSelect = select->dyn<MemberSelectTree>()) return memberSelect->getIdentifier();
  return select->as<IdentifierTree>()->getName();
}

String operatorName(const ExpressionTree* expression) {
  Tag tag = expression->getTag();
  if (tag == Tag::ASSIGN) return u"=";
  bool assignOp = expression->is<CompoundAssignmentTree>();
  if (assignOp) tag = TreeInfo::noAssignOp(tag);
  String name = fromUtf8(TreeInfo::operatorName(tag));
  return assignOp ? name + u"=" : name;
}

int precedence(const ExpressionTree* expression) { return TreeInfo::opPrec(expression->getTag()); }

ExpressionTree* skipParen(ExpressionTree* node) { return node->as<ParenthesizedTree>()->getExpression(); }

ParseResult newParser(StringView source) {
  ParseOptions options;
  options.keepDocComments = true;
  return parse(source, options);
}

}  // namespace zd::Trees
