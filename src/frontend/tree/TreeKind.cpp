/*
 * Answers questions about node kinds: their names, the way back from a name, and whether a kind
 * counts as an expression or a statement. The name table is generated from the same macro list as
 * the enum, so a kind's numeric value is its index in the table. The two classifiers are written
 * by hand and need an update when a kind is added.
 */
#include "frontend/tree/TreeKind.h"

#include <array>

namespace zd::frontend {

namespace {

constexpr std::array<std::string_view, kKindCount> kNames = {
#define ZD_KIND_NAME(kind, iface) #kind,
    ZD_TREE_KINDS(ZD_KIND_NAME)
#undef ZD_KIND_NAME
};

}  // namespace

// Indexes without a bounds check, so the kind must be a real enumerator.
std::string_view kindName(Kind kind) { return kNames[static_cast<int>(kind)]; }

std::optional<Kind> kindByName(std::string_view name) {
  for (int i = 0; i < kKindCount; i++) {
    if (kNames[i] == name) return static_cast<Kind>(i);
  }
  return std::nullopt;
}

bool isExpressionKind(Kind kind) {
  switch (kind) {
    case Kind::ANNOTATED_TYPE:
    case Kind::ANNOTATION:
    case Kind::TYPE_ANNOTATION:
    case Kind::ARRAY_ACCESS:
    case Kind::ARRAY_TYPE:
    case Kind::ASSIGNMENT:
    case Kind::CONDITIONAL_EXPRESSION:
    case Kind::MEMBER_SELECT:
    case Kind::MEMBER_REFERENCE:
    case Kind::IDENTIFIER:
    case Kind::INSTANCE_OF:
    case Kind::METHOD_INVOCATION:
    case Kind::NEW_ARRAY:
    case Kind::NEW_CLASS:
    case Kind::LAMBDA_EXPRESSION:
    case Kind::PARENTHESIZED:
    case Kind::PRIMITIVE_TYPE:
    case Kind::SWITCH_EXPRESSION:
    case Kind::PARAMETERIZED_TYPE:
    case Kind::UNION_TYPE:
    case Kind::INTERSECTION_TYPE:
    case Kind::TYPE_CAST:
    case Kind::UNBOUNDED_WILDCARD:
    case Kind::EXTENDS_WILDCARD:
    case Kind::SUPER_WILDCARD:
    case Kind::ERRONEOUS:
      return true;
    default:
      // Relies on list order: the unary, binary, compound-assignment and literal kinds stand in
      // one unbroken run from POSTFIX_INCREMENT to NULL_LITERAL. A kind inserted inside that run
      // becomes an expression without any edit here.
      return (kind >= Kind::POSTFIX_INCREMENT && kind <= Kind::NULL_LITERAL);
  }
}

bool isStatementKind(Kind kind) {
  switch (kind) {
    case Kind::ASSERT:
    case Kind::BLOCK:
    case Kind::BREAK:
    case Kind::CASE:
    case Kind::CLASS:
    case Kind::INTERFACE:
    case Kind::ENUM:
    case Kind::ANNOTATION_TYPE:
    case Kind::RECORD:
    case Kind::CONTINUE:
    case Kind::DO_WHILE_LOOP:
    case Kind::ENHANCED_FOR_LOOP:
    case Kind::EXPRESSION_STATEMENT:
    case Kind::FOR_LOOP:
    case Kind::IF:
    case Kind::LABELED_STATEMENT:
    case Kind::RETURN:
    case Kind::EMPTY_STATEMENT:
    case Kind::SWITCH:
    case Kind::SYNCHRONIZED:
    case Kind::THROW:
    case Kind::TRY:
    case Kind::VARIABLE:
    case Kind::WHILE_LOOP:
    case Kind::YIELD:
      return true;
    default:
      return false;
  }
}

}  // namespace zd::frontend
