// ExpressionTrees: the nodes of expressions: names and selections, calls and
// instance creation, operators, literals, lambdas and method references,
// casts, instanceof, switch expressions, annotations and erroneous trees.
//
// Shapes worth knowing: a "-" directly before a decimal int or long literal
// is folded into the literal (its source text starts with "-"); parentheses
// are PARENTHESIZED nodes; "super(...)" and "this(...)" are calls of an
// IDENTIFIER named "super" or "this"; an array initializer without "new" is
// a NEW_ARRAY without element type.
#pragma once

#include <optional>

#include "frontend/tree/DeclarationTrees.h"
#include "frontend/tree/StatementTrees.h"
#include "frontend/tree/Tree.h"

namespace zd::frontend {

class PatternTree;

class IdentifierTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(IDENTIFIER)
  IdentifierTree() : ExpressionTree(Kind::IDENTIFIER) {}

  Name getName() const { return name; }

  Name name;
};

class MemberSelectTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(MEMBER_SELECT)
  MemberSelectTree() : ExpressionTree(Kind::MEMBER_SELECT) {}

  ExpressionTree* getExpression() const { return selected; }
  // The name after the dot ("*" in an on-demand import, "class", "this").
  Name getIdentifier() const { return name; }

  ExpressionTree* selected = nullptr;
  Name name;
};

class MethodInvocationTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(METHOD_INVOCATION)
  MethodInvocationTree() : ExpressionTree(Kind::METHOD_INVOCATION) {}

  List<Tree> getTypeArguments() const { return typeargs; }
  // An IDENTIFIER or a MEMBER_SELECT.
  ExpressionTree* getMethodSelect() const { return meth; }
  List<ExpressionTree> getArguments() const { return args; }

  List<Tree> typeargs;
  ExpressionTree* meth = nullptr;
  List<ExpressionTree> args;
};

class NewClassTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(NEW_CLASS)
  NewClassTree() : ExpressionTree(Kind::NEW_CLASS) {}

  // The "outer" of "outer.new Inner()", else nullptr.
  ExpressionTree* getEnclosingExpression() const { return encl; }
  List<Tree> getTypeArguments() const { return typeargs; }
  ExpressionTree* getIdentifier() const { return clazz; }
  List<ExpressionTree> getArguments() const { return args; }
  // The anonymous class body, else nullptr.
  ClassTree* getClassBody() const { return def; }

  ExpressionTree* encl = nullptr;
  List<Tree> typeargs;
  ExpressionTree* clazz = nullptr;
  List<ExpressionTree> args;
  ClassTree* def = nullptr;
};

class NewArrayTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(NEW_ARRAY)
  NewArrayTree() : ExpressionTree(Kind::NEW_ARRAY) {}

  // The element type, nullptr for an initializer without "new".
  Tree* getType() const { return elemtype; }
  List<ExpressionTree> getDimensions() const { return dims; }
  // Absent without an initializer ("new int[5]"), present and possibly
  // empty with one ("new int[] {}").
  std::optional<List<ExpressionTree>> getInitializers() const {
    if (!hasInitializers) return std::nullopt;
    return elems;
  }
  // The type annotations before the element type.
  List<AnnotationTree> getAnnotations() const { return annotations; }
  // One list of type annotations per dimension.
  Seq<List<AnnotationTree>> getDimAnnotations() const { return dimAnnotations; }

  Tree* elemtype = nullptr;
  List<ExpressionTree> dims;
  List<ExpressionTree> elems;
  List<AnnotationTree> annotations;
  Seq<List<AnnotationTree>> dimAnnotations;
  bool hasInitializers = false;
};

class ParenthesizedTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(PARENTHESIZED)
  ParenthesizedTree() : ExpressionTree(Kind::PARENTHESIZED) {}

  ExpressionTree* getExpression() const { return expr; }

  ExpressionTree* expr = nullptr;
};

class AssignmentTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(ASSIGNMENT)
  AssignmentTree() : ExpressionTree(Kind::ASSIGNMENT) {}

  ExpressionTree* getVariable() const { return lhs; }
  ExpressionTree* getExpression() const { return rhs; }

  ExpressionTree* lhs = nullptr;
  ExpressionTree* rhs = nullptr;
};

// MULTIPLY_ASSIGNMENT ... OR_ASSIGNMENT.
class CompoundAssignmentTree : public ExpressionTree {
 public:
  static constexpr bool classof(Kind k) { return k >= Kind::MULTIPLY_ASSIGNMENT && k <= Kind::OR_ASSIGNMENT; }
  explicit CompoundAssignmentTree(Kind k) : ExpressionTree(k) {}

  ExpressionTree* getVariable() const { return lhs; }
  ExpressionTree* getExpression() const { return rhs; }

  ExpressionTree* lhs = nullptr;
  ExpressionTree* rhs = nullptr;
};

// POSTFIX_INCREMENT ... LOGICAL_COMPLEMENT.
class UnaryTree : public ExpressionTree {
 public:
  static constexpr bool classof(Kind k) { return k >= Kind::POSTFIX_INCREMENT && k <= Kind::LOGICAL_COMPLEMENT; }
  explicit UnaryTree(Kind k) : ExpressionTree(k) {}

  ExpressionTree* getExpression() const { return arg; }

  ExpressionTree* arg = nullptr;
};

// MULTIPLY ... CONDITIONAL_OR.
class BinaryTree : public ExpressionTree {
 public:
  static constexpr bool classof(Kind k) { return k >= Kind::MULTIPLY && k <= Kind::CONDITIONAL_OR; }
  explicit BinaryTree(Kind k) : ExpressionTree(k) {}

  ExpressionTree* getLeftOperand() const { return lhs; }
  ExpressionTree* getRightOperand() const { return rhs; }

  ExpressionTree* lhs = nullptr;
  ExpressionTree* rhs = nullptr;
};

class ConditionalExpressionTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(CONDITIONAL_EXPRESSION)
  ConditionalExpressionTree() : ExpressionTree(Kind::CONDITIONAL_EXPRESSION) {}

  ExpressionTree* getCondition() const { return cond; }
  ExpressionTree* getTrueExpression() const { return truepart; }
  ExpressionTree* getFalseExpression() const { return falsepart; }

  ExpressionTree* cond = nullptr;
  ExpressionTree* truepart = nullptr;
  ExpressionTree* falsepart = nullptr;
};

class InstanceOfTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(INSTANCE_OF)
  InstanceOfTree() : ExpressionTree(Kind::INSTANCE_OF) {}

  ExpressionTree* getExpression() const { return expr; }
  // The tested type: the type itself, or a binding pattern's type; nullptr
  // for other patterns.
  Tree* getType() const;
  // The pattern, or nullptr when a plain type is tested.
  PatternTree* getPattern() const;
  // The type or the pattern, as written.
  Tree* getTypeOrPattern() const { return pattern; }

  ExpressionTree* expr = nullptr;
  Tree* pattern = nullptr;
};

class TypeCastTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(TYPE_CAST)
  TypeCastTree() : ExpressionTree(Kind::TYPE_CAST) {}

  Tree* getType() const { return clazz; }
  ExpressionTree* getExpression() const { return expr; }

  Tree* clazz = nullptr;
  ExpressionTree* expr = nullptr;
};

class ArrayAccessTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(ARRAY_ACCESS)
  ArrayAccessTree() : ExpressionTree(Kind::ARRAY_ACCESS) {}

  ExpressionTree* getExpression() const { return indexed; }
  ExpressionTree* getIndex() const { return index; }

  ExpressionTree* indexed = nullptr;
  ExpressionTree* index = nullptr;
};

// INT_LITERAL, LONG_LITERAL, FLOAT_LITERAL, DOUBLE_LITERAL, BOOLEAN_LITERAL,
// CHAR_LITERAL, STRING_LITERAL (text blocks included) or NULL_LITERAL. The
// value is cooked: escapes translated, a text block's incidental white space
// stripped.
class LiteralTree : public ExpressionTree {
 public:
  static constexpr bool classof(Kind k) { return k >= Kind::INT_LITERAL && k <= Kind::NULL_LITERAL; }
  explicit LiteralTree(Kind k) : ExpressionTree(k) {}

  int32_t intValue() const { return static_cast<int32_t>(integral); }
  int64_t longValue() const { return integral; }
  float floatValue() const { return static_cast<float>(floating); }
  double doubleValue() const { return floating; }
  bool booleanValue() const { return integral != 0; }
  char16_t charValue() const { return static_cast<char16_t>(integral); }
  StringView stringValue() const { return text; }
  bool isNull() const { return kind == Kind::NULL_LITERAL; }

  int64_t integral = 0;  // int, long, boolean and char values
  double floating = 0;   // float and double values
  StringView text;       // string values
};

enum class BodyKind : unsigned char { EXPRESSION, STATEMENT };
std::string_view bodyKindName(BodyKind kind);

class LambdaExpressionTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(LAMBDA_EXPRESSION)
  LambdaExpressionTree() : ExpressionTree(Kind::LAMBDA_EXPRESSION) {}

  List<VariableTree> getParameters() const { return params; }
  // An expression, or a BLOCK for a statement body.
  Tree* getBody() const { return body; }
  BodyKind getBodyKind() const { return bodyKind; }
  // Whether the parameters were written in parentheses.
  bool hasParenthesizedParameters() const { return parenthesized; }

  List<VariableTree> params;
  Tree* body = nullptr;
  BodyKind bodyKind = BodyKind::EXPRESSION;
  bool parenthesized = false;
};

enum class ReferenceMode : unsigned char { INVOKE, NEW };
std::string_view referenceModeName(ReferenceMode mode);

class MemberReferenceTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(MEMBER_REFERENCE)
  MemberReferenceTree() : ExpressionTree(Kind::MEMBER_REFERENCE) {}

  ReferenceMode getMode() const { return mode; }
  ExpressionTree* getQualifierExpression() const { return expr; }
  // The method name, "<init>" for a constructor reference.
  Name getName() const { return name; }
  // Absent when no type arguments are written.
  std::optional<List<ExpressionTree>> getTypeArguments() const {
    if (!hasTypeArguments) return std::nullopt;
    return typeargs;
  }

  ReferenceMode mode = ReferenceMode::INVOKE;
  ExpressionTree* expr = nullptr;
  Name name;
  List<ExpressionTree> typeargs;
  bool hasTypeArguments = false;
};

class SwitchExpressionTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(SWITCH_EXPRESSION)
  SwitchExpressionTree() : ExpressionTree(Kind::SWITCH_EXPRESSION) {}

  ExpressionTree* getExpression() const { return selector; }
  List<CaseTree> getCases() const { return cases; }

  ExpressionTree* selector = nullptr;
  List<CaseTree> cases;
};

// ANNOTATION (a declaration annotation) or TYPE_ANNOTATION.
class AnnotationTree : public ExpressionTree {
 public:
  static constexpr bool classof(Kind k) { return k == Kind::ANNOTATION || k == Kind::TYPE_ANNOTATION; }
  explicit AnnotationTree(Kind k) : ExpressionTree(k) {}

  Tree* getAnnotationType() const { return annotationType; }
  // Plain values, or ASSIGNMENT nodes for "name = value" pairs.
  List<ExpressionTree> getArguments() const { return args; }

  Tree* annotationType = nullptr;
  List<ExpressionTree> args;
};

class ErroneousTree : public ExpressionTree {
 public:
  ZD_TREE_CLASSOF(ERRONEOUS)
  ErroneousTree() : ExpressionTree(Kind::ERRONEOUS) {}

  List<Tree> getErrorTrees() const { return errs; }

  List<Tree> errs;
};

class OtherTree : public Tree {
 public:
  ZD_TREE_CLASSOF(OTHER)
  OtherTree() : Tree(Kind::OTHER) {}
};

}  // namespace zd::frontend
