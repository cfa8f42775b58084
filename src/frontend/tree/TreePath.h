// TreePath: the path from the compilation unit down to one node, as a chain
// of shared links (each path shares its parent's), so a path can be kept
// after the scan that made it. TreePathScanner keeps the current path while
// it scans.
#pragma once

#include <memory>

#include "frontend/tree/TreeScanner.h"

namespace zd::frontend {

class TreePath;
using TreePathPtr = std::shared_ptr<const TreePath>;

class TreePath {
 public:
  // The path of the unit itself.
  static TreePathPtr root(CompilationUnitTree* unit);
  static TreePathPtr make(TreePathPtr parent, Tree* leaf);
  // The path from the unit to target, or nullptr when target is not in the
  // tree under the unit.
  static TreePathPtr getPath(CompilationUnitTree* unit, Tree* target);
  // The path from the given path to target, or nullptr.
  static TreePathPtr getPath(const TreePathPtr& path, Tree* target);

  CompilationUnitTree* getCompilationUnit() const { return unit_; }
  Tree* getLeaf() const { return leaf_; }
  // nullptr for the unit's path.
  const TreePathPtr& getParentPath() const { return parent_; }

  TreePath(TreePathPtr parent, Tree* leaf, CompilationUnitTree* unit)
      : parent_(std::move(parent)), leaf_(leaf), unit_(unit) {}

 private:
  TreePathPtr parent_;
  Tree* leaf_;
  CompilationUnitTree* unit_;
};

class TreePathScanner : public TreeScanner {
 public:
  using TreeScanner::scan;
  // Scans the path's leaf with the path as the current path.
  void scan(const TreePathPtr& path);
  void scan(Tree* tree) override;

  // The path of the node being visited (nullptr outside a scan).
  const TreePathPtr& getCurrentPath() const { return path_; }

 private:
  TreePathPtr path_;
};

}  // namespace zd::frontend
