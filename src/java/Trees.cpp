#include "java/Trees.h"

#include "base/Errors.h"
#include "frontend/tree/TreeInfo.h"

namespace zd::Trees {

using namespace platform;

int getStartPosition(const Tree* node) { return node->getStartPosition(); }

int getEndPosition(const Tree* node, const TreePath& path) { return getEndPosition(node, path.getCompilationUnit()); }

int getEndPosition(const Tree* node, const CompilationUnitTree*) { return node->getEndPosition(); }

int getLength(const Tree* node, const TreePath& path) { return getEndPosition(node, path) - getStartPosition(node); }

String getSourceForNode(const Tree* node, const TreePath& path) {
  StringView source = path.getCompilationUnit()->getSourceText();
  int start = getStartPosition(node);
  int end = getEndPosition(node, path);
  if (start < 0 || end < start || end > static_cast<int>(source.size())) {
    throw IndexError("begin " + std::to_string(start) + ", end " + std::to_string(end) + ", length " +
                     std::to_string(source.size()));
  }
  return String(source.substr(start, end - start));
}

Name getMethodName(const MethodInvocationTree* invocation) {
  ExpressionTree* select = invocation->getMethodSelect();
  if (auto* member = select->dyn<MemberSelectTree>()) return member->getIdentifier();
  return select->as<IdentifierTree>()->getName();
}

String operatorName(const ExpressionTree* expression) {
  Tag tag = expression->getTag();
  if (tag == Tag::ASSIGN) return u"=";
  bool compound = expression->is<CompoundAssignmentTree>();
  if (compound) tag = TreeInfo::noAssignOp(tag);
  std::string_view name = TreeInfo::operatorName(tag);
  String text(name.begin(), name.end());
  if (compound) text += u"=";
  return text;
}

int precedence(const ExpressionTree* expression) { return TreeInfo::opPrec(expression->getTag()); }

ExpressionTree* skipParen(const ExpressionTree* expression) {
  return expression->as<ParenthesizedTree>()->getExpression();
}

}  // namespace zd::Trees
