// DeclarationTrees: the nodes of declarations — the compilation unit with
// its package clause and imports, classes (class, interface, enum,
// annotation type, record), methods and constructors, variables (fields,
// locals, parameters, record components, enum constants), type parameters
// and the modifiers of a declaration.
//
// Shapes worth knowing: an enum constant is a VARIABLE whose flags carry
// Flags::ENUM and whose initializer is a NEW_CLASS (with the constant's body
// as its class body); a record's components are its first members, fields
// flagged Flags::RECORD, and its compact constructor carries
// Flags::COMPACT_RECORD_CONSTRUCTOR; an interface's "extends" list is its
// implements clause; stray semicolons among members and type declarations
// are EMPTY_STATEMENT nodes; the members of a compact source file sit in an
// implicitly declared class flagged Flags::IMPLICIT_CLASS.
#pragma once

#include <optional>

#include "frontend/lex/LineMap.h"
#include "frontend/tree/Modifier.h"
#include "frontend/tree/Tree.h"

namespace zd::frontend {

class AnnotationTree;
class BlockTree;
class ModuleTree;

// A documentation comment ("/** ... */") as written, with its position.
struct DocComment {
  int pos;          // the "/" of "/**"
  int endPos;       // just after the closing "*/"
  StringView text;  // the comment's characters exactly as in the source
};

class ModifiersTree : public Tree {
 public:
  ZD_TREE_CLASSOF(MODIFIERS)
  ModifiersTree() : Tree(Kind::MODIFIERS) {}

  // The modifier keywords of the declaration.
  ModifierSet getFlags() const { return Flags::asModifierSet(flags); }
  List<AnnotationTree> getAnnotations() const { return annotations; }
  // All raw flag bits (Modifier.h), keyword bits and parser-set bits.
  uint64_t getRawFlags() const { return flags; }
  bool hasFlag(uint64_t bits) const { return (flags & bits) != 0; }

  uint64_t flags = 0;
  List<AnnotationTree> annotations;
};

class PackageTree : public Tree {
 public:
  ZD_TREE_CLASSOF(PACKAGE)
  PackageTree() : Tree(Kind::PACKAGE) {}

  List<AnnotationTree> getAnnotations() const { return annotations; }
  ExpressionTree* getPackageName() const { return pid; }

  List<AnnotationTree> annotations;
  ExpressionTree* pid = nullptr;
};

class ImportTree : public Tree {
 public:
  ZD_TREE_CLASSOF(IMPORT)
  ImportTree() : Tree(Kind::IMPORT) {}

  bool isStatic() const { return staticImport; }
  // "import module m;"
  bool isModule() const { return moduleImport; }
  // A MEMBER_SELECT (the last name "*" for an on-demand import), or for a
  // module import the module name (IDENTIFIER or MEMBER_SELECT).
  Tree* getQualifiedIdentifier() const { return qualid; }

  Tree* qualid = nullptr;
  bool staticImport = false;
  bool moduleImport = false;
};

class TypeParameterTree : public Tree {
 public:
  ZD_TREE_CLASSOF(TYPE_PARAMETER)
  TypeParameterTree() : Tree(Kind::TYPE_PARAMETER) {}

  Name getName() const { return name; }
  List<Tree> getBounds() const { return bounds; }
  List<AnnotationTree> getAnnotations() const { return annotations; }

  Name name;
  List<Tree> bounds;
  List<AnnotationTree> annotations;
};

// CLASS, INTERFACE, ENUM, ANNOTATION_TYPE or RECORD.
class ClassTree : public StatementTree {
 public:
  static constexpr bool classof(Kind k) {
    return k == Kind::CLASS || k == Kind::INTERFACE || k == Kind::ENUM || k == Kind::ANNOTATION_TYPE ||
           k == Kind::RECORD;
  }
  explicit ClassTree(Kind k) : StatementTree(k) {}

  ModifiersTree* getModifiers() const { return mods; }
  // Empty for an anonymous class body.
  Name getSimpleName() const { return name; }
  List<TypeParameterTree> getTypeParameters() const { return typarams; }
  Tree* getExtendsClause() const { return extending; }
  List<Tree> getImplementsClause() const { return implementing; }
  List<Tree> getPermitsClause() const { return permitting; }
  List<Tree> getMembers() const { return defs; }

  ModifiersTree* mods = nullptr;
  Name name;
  List<TypeParameterTree> typarams;
  ExpressionTree* extending = nullptr;
  List<Tree> implementing;
  List<Tree> permitting;
  List<Tree> defs;
};

class VariableTree : public StatementTree {
 public:
  ZD_TREE_CLASSOF(VARIABLE)
  VariableTree() : StatementTree(Kind::VARIABLE) {}

  ModifiersTree* getModifiers() const { return mods; }
  // Empty for an unnamed variable ("_").
  Name getName() const { return name; }
  // The qualified "this" of a receiver parameter, else nullptr.
  ExpressionTree* getNameExpression() const { return nameexpr; }
  // nullptr when the source has no type ("var", implicit lambda parameters).
  Tree* getType() const { return vartype; }
  ExpressionTree* getInitializer() const { return init; }
  // Whether the type was written "var".
  bool isDeclaredUsingVar() const { return declaredUsingVar; }

  ModifiersTree* mods = nullptr;
  Name name;
  ExpressionTree* nameexpr = nullptr;
  Tree* vartype = nullptr;
  ExpressionTree* init = nullptr;
  bool declaredUsingVar = false;
};

class MethodTree : public Tree {
 public:
  ZD_TREE_CLASSOF(METHOD)
  MethodTree() : Tree(Kind::METHOD) {}

  ModifiersTree* getModifiers() const { return mods; }
  // "<init>" for a constructor.
  Name getName() const { return name; }
  // nullptr for a constructor.
  Tree* getReturnType() const { return restype; }
  List<TypeParameterTree> getTypeParameters() const { return typarams; }
  List<VariableTree> getParameters() const { return params; }
  VariableTree* getReceiverParameter() const { return recvparam; }
  List<ExpressionTree> getThrows() const { return thrown; }
  BlockTree* getBody() const { return body; }
  // The default value of an annotation element, else nullptr.
  Tree* getDefaultValue() const { return defaultValue; }

  ModifiersTree* mods = nullptr;
  Name name;
  Tree* restype = nullptr;
  List<TypeParameterTree> typarams;
  VariableTree* recvparam = nullptr;
  List<VariableTree> params;
  List<ExpressionTree> thrown;
  BlockTree* body = nullptr;
  Tree* defaultValue = nullptr;
};

class CompilationUnitTree : public Tree {
 public:
  ZD_TREE_CLASSOF(COMPILATION_UNIT)
  CompilationUnitTree() : Tree(Kind::COMPILATION_UNIT) {}

  // nullptr without a package clause.
  PackageTree* getPackage() const { return package; }
  ExpressionTree* getPackageName() const;
  List<AnnotationTree> getPackageAnnotations() const;
  // The import declarations in source order.
  List<ImportTree> getImports() const { return imports; }
  // The declarations after the package clause and the leading imports:
  // classes, stray semicolons (EMPTY_STATEMENT), and imports that follow a
  // type declaration.
  List<Tree> getTypeDecls() const { return typeDecls; }
  // The module declaration of a module-info text, else nullptr.
  ModuleTree* getModule() const { return module; }
  // Every top-level declaration in source order.
  List<Tree> getDefs() const { return defs; }

  StringView getSourceText() const { return source; }
  const LineMap& getLineMap() const { return lineMap->get(); }
  // The documentation comment attached to a declaration, or nullptr.
  const DocComment* getDocComment(const Tree* tree) const;

  PackageTree* package = nullptr;
  List<ImportTree> imports;
  List<Tree> typeDecls;
  ModuleTree* module = nullptr;
  List<Tree> defs;
  StringView source;
  const LazyLineMap* lineMap = nullptr;
  // (node, comment) pairs sorted by node address.
  Seq<std::pair<const Tree*, const DocComment*>> docComments;
};

}  // namespace zd::frontend
