// TypeTrees: the nodes of type syntax: primitive, array, parameterized,
// annotated, union (multi-catch), intersection (cast bounds) and wildcard
// types. Array dimensions written after a declarator or a parameter list
// ("int x[]", "int f()[]") wrap the declared type in ARRAY_TYPE nodes; a
// dimension with type annotations is an ANNOTATED_TYPE over an ARRAY_TYPE.
#pragma once

#include "frontend/tree/Tree.h"

namespace zd::frontend {

enum class TypeKind : unsigned char { BOOLEAN, BYTE, SHORT, INT, LONG, CHAR, FLOAT, DOUBLE, VOID };
std::string_view typeKindName(TypeKind kind);

class PrimitiveTypeTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(PRIMITIVE_TYPE)
  PrimitiveTypeTree() : ExpressionTree(Kind::PRIMITIVE_TYPE) {}

  TypeKind getPrimitiveTypeKind() const { return typetag; }

  TypeKind typetag = TypeKind::INT;
};

class ArrayTypeTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(ARRAY_TYPE)
  ArrayTypeTree() : ExpressionTree(Kind::ARRAY_TYPE) {}

  // The element type.
  Tree* getType() const { return elemtype; }

  Tree* elemtype = nullptr;
};

class ParameterizedTypeTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(PARAMETERIZED_TYPE)
  ParameterizedTypeTree() : ExpressionTree(Kind::PARAMETERIZED_TYPE) {}

  Tree* getType() const { return clazz; }
  // Empty for the diamond "<>".
  List<Tree> getTypeArguments() const { return arguments; }

  Tree* clazz = nullptr;
  List<Tree> arguments;
};

class AnnotatedTypeTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(ANNOTATED_TYPE)
  AnnotatedTypeTree() : ExpressionTree(Kind::ANNOTATED_TYPE) {}

  List<AnnotationTree> getAnnotations() const { return annotations; }
  ExpressionTree* getUnderlyingType() const { return underlyingType; }

  List<AnnotationTree> annotations;
  ExpressionTree* underlyingType = nullptr;
};

class UnionTypeTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(UNION_TYPE)
  UnionTypeTree() : ExpressionTree(Kind::UNION_TYPE) {}

  List<Tree> getTypeAlternatives() const { return alternatives; }

  List<Tree> alternatives;
};

class IntersectionTypeTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(INTERSECTION_TYPE)
  IntersectionTypeTree() : ExpressionTree(Kind::INTERSECTION_TYPE) {}

  List<Tree> getBounds() const { return bounds; }

  List<Tree> bounds;
};

// UNBOUNDED_WILDCARD, EXTENDS_WILDCARD or SUPER_WILDCARD.
class WildcardTree : public ExpressionTree {
 public:
  static constexpr bool classof(Kind k) {
    return k == Kind::UNBOUNDED_WILDCARD || k == Kind::EXTENDS_WILDCARD || k == Kind::SUPER_WILDCARD;
  }
  explicit WildcardTree(Kind k) : ExpressionTree(k) {}

  // nullptr for "?".
  Tree* getBound() const { return inner; }

  Tree* inner = nullptr;
};

}  // namespace zd::frontend
