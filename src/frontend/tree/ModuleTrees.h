// ModuleTrees: the module declaration of a module-info text and its
// directives (requires, exports, opens, uses, provides).
#pragma once

#include <optional>

#include "frontend/tree/Tree.h"

namespace zd::frontend {

// Only forward-declared, so this header can hold a pointer to it but cannot reach its members
// inline.
class ModifiersTree;

enum class ModuleKind : unsigned char { OPEN, STRONG };
std::string_view moduleKindName(ModuleKind kind);

class ModuleTree : public Tree {
 public:
  ZD_TREE_CLASSOF(MODULE)
  ModuleTree() : Tree(Kind::MODULE) {}

  List<AnnotationTree> getAnnotations() const;
  ModuleKind getModuleType() const { return moduleType; }
  ExpressionTree* getName() const { return qualId; }
  List<DirectiveTree> getDirectives() const { return directives; }

  ModifiersTree* mods = nullptr;
  // A module counts as STRONG unless set otherwise; the printer writes "open " for OPEN alone.
  ModuleKind moduleType = ModuleKind::STRONG;
  ExpressionTree* qualId = nullptr;
  List<DirectiveTree> directives;
};

class RequiresTree : public DirectiveTree {
 public:
  ZD_TREE_CLASSOF(REQUIRES)
  RequiresTree() : DirectiveTree(Kind::REQUIRES) {}

  bool isStatic() const { return isStaticPhase; }
  bool isTransitive() const { return isTransitiveDep; }
  ExpressionTree* getModuleName() const { return moduleName; }

  // Independent of isTransitiveDep: both may be set, and the printer then writes "static" before
  // "transitive".
  bool isStaticPhase = false;
  bool isTransitiveDep = false;
  ExpressionTree* moduleName = nullptr;
};

class ExportsTree : public DirectiveTree {
 public:
  ZD_TREE_CLASSOF(EXPORTS)
  ExportsTree() : DirectiveTree(Kind::EXPORTS) {}

  ExpressionTree* getPackageName() const { return qualid; }
  // Absent without a "to" clause.
  std::optional<List<ExpressionTree>> getModuleNames() const {
    // The flag decides, not the list's size, so a present but empty list stays distinct from an
    // absent one.
    if (!hasModuleNames) return std::nullopt;
    return moduleNames;
  }

  ExpressionTree* qualid = nullptr;
  List<ExpressionTree> moduleNames;
  // Set this whenever moduleNames is filled: while it is false, both getModuleNames and the
  // printer ignore the names.
  bool hasModuleNames = false;
};

class OpensTree : public DirectiveTree {
 public:
  ZD_TREE_CLASSOF(OPENS)
  OpensTree() : DirectiveTree(Kind::OPENS) {}

  ExpressionTree* getPackageName() const { return qualid; }
  // Follows the same rule as in ExportsTree: nullopt without a "to" clause, otherwise the list,
  // even when empty.
  std::optional<List<ExpressionTree>> getModuleNames() const {
    if (!hasModuleNames) return std::nullopt;
    return moduleNames;
  }

  ExpressionTree* qualid = nullptr;
  List<ExpressionTree> moduleNames;
  // Has to be kept in step with moduleNames, which the printer reads only when this is true.
  bool hasModuleNames = false;
};

class ProvidesTree : public DirectiveTree {
 public:
  ZD_TREE_CLASSOF(PROVIDES)
  ProvidesTree() : DirectiveTree(Kind::PROVIDES) {}

  ExpressionTree* getServiceName() const { return serviceName; }
  List<ExpressionTree> getImplementationNames() const { return implNames; }

  ExpressionTree* serviceName = nullptr;
  // Has no presence flag, unlike the module names of exports and opens; the printer writes " with
  // " even when this is empty.
  List<ExpressionTree> implNames;
};

class UsesTree : public DirectiveTree {
 public:
  ZD_TREE_CLASSOF(USES)
  UsesTree() : DirectiveTree(Kind::USES) {}

  ExpressionTree* getServiceName() const { return qualid; }

  // Null until filled in; the printer shows a null name as "(null)".
  ExpressionTree* qualid = nullptr;
};

}  // namespace zd::frontend
