// Tree: the base of every syntax-tree node, the immutable lists that nodes
// hold, and the abstract node families (expressions, statements, patterns,
// case labels, module directives). Nodes mirror the front end's tree API:
// one C++ type per tree interface, accessors named as that API names them,
// absent children as nullptr, absent lists as an empty std::optional.
//
// Every node of one parse lives in the parse's arena (JavaParser.h) and dies
// with it. Nodes are plain data: the parser fills the public fields, everybody
// else reads through the accessors. Positions are UTF-16 offsets into the
// source text: the start position is the first character of the node's first
// token (modifiers and annotations included), the end position is just after
// its last character, and the preferred position is where diagnostics about
// the node point; -1 where the front end records no position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/Errors.h"
#include "base/Text.h"
#include "frontend/tree/TreeKind.h"

namespace zd::frontend {

class TreeVisitor;

// The tree interfaces; each is one node type, named with "Tree" appended.
// clang-format off
#define ZD_TREE_INTERFACES(X)                                                                                         \
  X(AnnotatedType)                                                                                                    \
  X(Annotation) X(MethodInvocation) X(Assert) X(Assignment) X(CompoundAssignment) X(Binary) X(Block) X(Break) X(Case) \
      X(Catch) X(Class) X(ConditionalExpression) X(Continue) X(DoWhileLoop) X(Erroneous) X(ExpressionStatement)       \
          X(EnhancedForLoop) X(ForLoop) X(Identifier) X(If) X(Import) X(ArrayAccess) X(LabeledStatement) X(Literal)   \
              X(AnyPattern) X(BindingPattern) X(DefaultCaseLabel) X(ConstantCaseLabel) X(PatternCaseLabel)            \
                  X(DeconstructionPattern) X(Method) X(Modifiers) X(NewArray) X(NewClass) X(LambdaExpression)         \
                      X(Package) X(Parenthesized) X(Return) X(MemberSelect) X(MemberReference) X(EmptyStatement)      \
                          X(Switch) X(SwitchExpression) X(Synchronized) X(Throw) X(CompilationUnit) X(Try)            \
                              X(ParameterizedType) X(UnionType) X(IntersectionType) X(ArrayType) X(TypeCast)          \
                                  X(PrimitiveType) X(TypeParameter) X(InstanceOf) X(Unary) X(Variable) X(WhileLoop)   \
                                      X(Wildcard) X(Module) X(Exports) X(Opens) X(Provides) X(Requires) X(Uses)       \
                                          X(Other) X(Yield)
// clang-format on

#define ZD_DECLARE_TREE(Name) class Name##Tree;
ZD_TREE_INTERFACES(ZD_DECLARE_TREE)
#undef ZD_DECLARE_TREE

// A name as the front end holds it: the identifier's characters (Unicode
// escapes translated). Empty for the unnamed variable "_" and for anonymous
// classes; "<init>" for constructors.
using Name = StringView;

// An immutable sequence of values stored in the parse's arena.
template <class T>
class Seq {
 public:
  using value_type = T;
  using const_iterator = const T*;
  using iterator = const T*;

  constexpr Seq() = default;
  constexpr Seq(const T* data, size_t size) : data_(data), size_(static_cast<uint32_t>(size)) {}

  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const T& operator[](size_t i) const { return data_[i]; }
  const T& front() const { return data_[0]; }
  const T& back() const { return data_[size_ - 1]; }
  // Checked access, as Java's List.get.
  const T& get(size_t i) const {
    if (i >= size_)
      throw IndexError("Index " + std::to_string(i) + " out of bounds for length " + std::to_string(size_));
    return data_[i];
  }

 private:
  const T* data_ = nullptr;
  uint32_t size_ = 0;
};

// A list of nodes. A list of a node type converts to a list of any of its
// base types (all node types derive from Tree by single inheritance).
template <class T>
class List : public Seq<T*> {
 public:
  using Seq<T*>::Seq;
  constexpr List() = default;
  constexpr List(const Seq<T*>& s) : Seq<T*>(s) {}

  template <class U, class = std::enable_if_t<std::is_base_of_v<U, T>>>
  operator List<U>() const {
    return List<U>(reinterpret_cast<U* const*>(this->begin()), this->size());
  }
};

// Operator tags of unary, binary, assignment and compound-assignment nodes,
// as the front end names them; NO_TAG for every other node.
enum class Tag : unsigned char {
  NO_TAG,
  POS,
  NEG,
  NOT,
  COMPL,
  PREINC,
  PREDEC,
  POSTINC,
  POSTDEC,
  OR,
  AND,
  BITOR,
  BITXOR,
  BITAND,
  EQ,
  NE,
  LT,
  GT,
  LE,
  GE,
  SL,
  SR,
  USR,
  PLUS,
  MINUS,
  MUL,
  DIV,
  MOD,
  BITOR_ASG,
  BITXOR_ASG,
  BITAND_ASG,
  SL_ASG,
  SR_ASG,
  USR_ASG,
  PLUS_ASG,
  MINUS_ASG,
  MUL_ASG,
  DIV_ASG,
  MOD_ASG,
  ASSIGN,
};

class Tree {
 public:
  Kind getKind() const { return kind; }
  // The operator tag of an operator node, else Tag::NO_TAG.
  Tag getTag() const;

  int getStartPosition() const { return startPos; }
  int getEndPosition() const { return endPos; }
  int getPreferredPosition() const { return pos; }

  bool isExpression() const { return isExpressionKind(kind); }
  bool isStatement() const { return isStatementKind(kind); }

  // Dispatches to the visitor's visit for this node's interface.
  void accept(TreeVisitor& visitor);

  // Whether the node is of type T.
  template <class T>
  bool is() const {
    return T::classof(kind);
  }
  // The node as a T; fails with an illegal-argument error when it is not one.
  template <class T>
  T* as() {
    if (!T::classof(kind)) castFailure(kind);
    return static_cast<T*>(this);
  }
  template <class T>
  const T* as() const {
    if (!T::classof(kind)) castFailure(kind);
    return static_cast<const T*>(this);
  }
  // The node as a T, or nullptr when it is not one.
  template <class T>
  T* dyn() {
    return T::classof(kind) ? static_cast<T*>(this) : nullptr;
  }
  template <class T>
  const T* dyn() const {
    return T::classof(kind) ? static_cast<const T*>(this) : nullptr;
  }

  static constexpr bool classof(Kind) { return true; }

  Kind kind;
  int pos = -1;       // preferred position
  int startPos = -1;  // TreeInfo.getStartPos
  int endPos = -1;    // end-position table

 protected:
  explicit Tree(Kind k) : kind(k) {}

 private:
  [[noreturn]] static void castFailure(Kind kind);
};

class ExpressionTree : public Tree {
 public:
  static bool classof(Kind k) { return isExpressionKind(k); }

 protected:
  using Tree::Tree;
};

class StatementTree : public Tree {
 public:
  static bool classof(Kind k) { return isStatementKind(k); }

 protected:
  using Tree::Tree;
};

class PatternTree : public Tree {
 public:
  static constexpr bool classof(Kind k) {
    return k == Kind::ANY_PATTERN || k == Kind::BINDING_PATTERN || k == Kind::DECONSTRUCTION_PATTERN;
  }

 protected:
  using Tree::Tree;
};

class CaseLabelTree : public Tree {
 public:
  static constexpr bool classof(Kind k) {
    return k == Kind::DEFAULT_CASE_LABEL || k == Kind::CONSTANT_CASE_LABEL || k == Kind::PATTERN_CASE_LABEL;
  }

 protected:
  using Tree::Tree;
};

class DirectiveTree : public Tree {
 public:
  static constexpr bool classof(Kind k) {
    return k == Kind::EXPORTS || k == Kind::OPENS || k == Kind::PROVIDES || k == Kind::REQUIRES || k == Kind::USES;
  }

 protected:
  using Tree::Tree;
};

// Helper for node types with one kind.
#define ZD_TREE_CLASSOF(KIND) \
  static constexpr bool classof(Kind k) { return k == Kind::KIND; }

}  // namespace zd::frontend
