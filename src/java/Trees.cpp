/*
 * Answers questions about single syntax-tree nodes: where they lie, what source they cover, and
 * which operator or method name they carry. The overloads that take a path fetch its compilation
 * unit and hand over to those that take the unit. Operator texts come from a table built on first
 * use and only read afterwards.
 */
#include "java/Trees.h"

#include <array>
#include <string_view>

#include "base/Errors.h"
#include "frontend/tree/TreeInfo.h"

namespace zd::Trees {

using namespace frontend;

int getStartPosition(const Tree* node) { return node->getStartPosition(); }

int getEndPosition(const Tree* node, const TreePath& path) { return getEndPosition(node, path.getCompilationUnit()); }

// The node holds its own end position, so the unit is not consulted here.
int getEndPosition(const Tree* node, const CompilationUnitTree*) { return node->getEndPosition(); }

int getLength(const Tree* node, const TreePath& path) { return getEndPosition(node, path) - getStartPosition(node); }

StringView getSourceForNode(const Tree* node, const TreePath& path) {
  return getSourceForNode(node, path.getCompilationUnit());
}

StringView getSourceForNode(const Tree* node, const CompilationUnitTree* unit) {
  StringView source = unit->getSourceText();
  int start = getStartPosition(node);
  int end = getEndPosition(node, unit);
  // The order matters: start is known to be non-negative and end no smaller before end is compared
  // with the size, so the cast and the subtraction below cannot go wrong. An empty range passes.
  if (start < 0 || end < start || end > static_cast<int>(source.size())) {
    throw IndexError("begin " + std::to_string(start) + ", end " + std::to_string(end) + ", length " +
                     std::to_string(source.size()));
  }
  return source.substr(start, end - start);
}

Name getMethodName(const MethodInvocationTree* invocation) {
  ExpressionTree* select = invocation->getMethodSelect();
  // For "a.b.run()" the select is the member select "a.b.run", whose identifier is "run"; for a
  // bare "run()" it is the identifier itself.
  if (auto* member = select->dyn<MemberSelectTree>()) return member->getIdentifier();
  return select->as<IdentifierTree>()->getName();
}

namespace {

// Tag values index the tables directly, so ASSIGN must stay the highest tag for which an operator
// is asked.
constexpr size_t kTags = static_cast<size_t>(Tag::ASSIGN) + 1;

// The UTF-16 operator texts by tag, made once from the front end's names:
// the translator asks for one per operator it writes.
struct OperatorTexts {
  // The text of an operator node of the tag.
  std::array<String, kTags> plain;
  // The text of a compound assignment of the tag: its binary operator and "=".
  std::array<String, kTags> compound;
};

const OperatorTexts& operatorTexts() {
  static const OperatorTexts texts = [] {
    OperatorTexts t;
    for (size_t i = 0; i < kTags; i++) {
      Tag tag = static_cast<Tag>(i);
      std::string_view plain = TreeInfo::operatorName(tag);
      // Filled for each tag, but read only for compound assignments, where the tag is first mapped
      // to its binary operator: "+" becomes "+=".
      std::string_view binary = TreeInfo::operatorName(TreeInfo::noAssignOp(tag));
      t.plain[i] = String(plain.begin(), plain.end());
      t.compound[i] = String(binary.begin(), binary.end()) + u"=";
    }
    return t;
  }();
  return texts;
}

}  // namespace

StringView operatorName(const ExpressionTree* expression) {
  Tag tag = expression->getTag();
  if (tag == Tag::ASSIGN) return u"=";
  const OperatorTexts& texts = operatorTexts();
  size_t i = static_cast<size_t>(tag);
  // Both arms are table entries of one type, so no temporary string is made and the returned view
  // stays valid.
  return expression->is<CompoundAssignmentTree>() ? texts.compound[i] : texts.plain[i];
}

int precedence(const ExpressionTree* expression) { return TreeInfo::opPrec(expression->getTag()); }

ExpressionTree* skipParen(const ExpressionTree* expression) {
  return expression->as<ParenthesizedTree>()->getExpression();
}

}  // namespace zd::Trees
