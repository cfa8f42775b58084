/*
 * Implements the tree members that need more than a field read: dispatch to a visitor by stored
 * kind, getters that work out their answer from optional or mixed children, and the printable
 * names of enums. A missing child gives nullptr or an empty list, not an error, whereas
 * castFailure throws.
 */
#include <algorithm>

#include "frontend/tree/AllTrees.h"
#include "frontend/tree/TreeInfo.h"
#include "frontend/tree/TreeVisitor.h"

namespace zd::frontend {

void Tree::castFailure(Kind kind) { throw IllegalArgumentError("unexpected tree kind " + std::string(kindName(kind))); }

Tag Tree::getTag() const { return TreeInfo::tagOf(kind); }

// The macro writes one case per tree kind. The static_cast is unchecked, so the stored kind must
// match the real class of the node.
void Tree::accept(TreeVisitor& visitor) {
  switch (kind) {
#define ZD_ACCEPT_CASE(KIND, Iface)                        \
  case Kind::KIND:                                         \
    visitor.visit##Iface(static_cast<Iface##Tree*>(this)); \
    return;
    ZD_TREE_KINDS(ZD_ACCEPT_CASE)
#undef ZD_ACCEPT_CASE
  }
}

ExpressionTree* CompilationUnitTree::getPackageName() const { return package ? package->pid : nullptr; }

List<AnnotationTree> CompilationUnitTree::getPackageAnnotations() const {
  return package ? package->annotations : List<AnnotationTree>();
}

const DocComment* CompilationUnitTree::getDocComment(const Tree* tree) const {
  // Binary search by node address: docComments must be sorted in std::less order, which is total
  // even for unrelated pointers. For an absent tree the search stops at a neighbour or the end,
  // hence the equality test.
  auto it = std::lower_bound(docComments.begin(), docComments.end(), tree,
                             [](const auto& entry, const Tree* t) { return std::less<const Tree*>()(entry.first, t); });
  if (it != docComments.end() && it->first == tree) return it->second;
  return nullptr;
}

ExpressionTree* CaseTree::getExpression() const { return expressions.empty() ? nullptr : expressions[0]; }

// The pattern field holds a type or a pattern. "x instanceof String" returns that node itself, "x
// instanceof String s" the declared type of s, and any other pattern nullptr.
Tree* InstanceOfTree::getType() const {
  if (pattern == nullptr) return nullptr;
  if (pattern->is<PatternTree>()) {
    if (auto* binding = pattern->dyn<BindingPatternTree>()) return binding->var->vartype;
    return nullptr;
  }
  return pattern;
}

PatternTree* InstanceOfTree::getPattern() const {
  return pattern != nullptr && pattern->is<PatternTree>() ? static_cast<PatternTree*>(pattern) : nullptr;
}

List<AnnotationTree> ModuleTree::getAnnotations() const { return mods ? mods->annotations : List<AnnotationTree>(); }

// These two-way tests give every other value the second name, so a new enumerator would be
// misnamed silently.
std::string_view caseKindName(CaseKind kind) { return kind == CaseKind::RULE ? "RULE" : "STATEMENT"; }
std::string_view bodyKindName(BodyKind kind) { return kind == BodyKind::STATEMENT ? "STATEMENT" : "EXPRESSION"; }
std::string_view referenceModeName(ReferenceMode mode) { return mode == ReferenceMode::NEW ? "NEW" : "INVOKE"; }
std::string_view moduleKindName(ModuleKind kind) { return kind == ModuleKind::OPEN ? "OPEN" : "STRONG"; }

std::string_view typeKindName(TypeKind kind) {
  switch (kind) {
    case TypeKind::BOOLEAN:
      return "BOOLEAN";
    case TypeKind::BYTE:
      return "BYTE";
    case TypeKind::SHORT:
      return "SHORT";
    case TypeKind::INT:
      return "INT";
    case TypeKind::LONG:
      return "LONG";
    case TypeKind::CHAR:
      return "CHAR";
    case TypeKind::FLOAT:
      return "FLOAT";
    case TypeKind::DOUBLE:
      return "DOUBLE";
    case TypeKind::VOID:
      return "VOID";
  }
  // Reached only by a value without a case above.
  return "";
}

}  // namespace zd::frontend
