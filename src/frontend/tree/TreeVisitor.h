// TreeVisitor: one visit per tree interface (every kind of a family, such as
// the binary operators or the literals, reaches the one visit of its
// interface; getKind() tells them apart). Tree::accept dispatches by kind.
// Every visit defaults to defaultAction, which does nothing.
#pragma once

#include "frontend/tree/AllTrees.h"

namespace zd::frontend {

class TreeVisitor {
 public:
  virtual ~TreeVisitor() = default;

  virtual void defaultAction(Tree*) {}

#define ZD_VISIT_DECL(Name) \
  virtual void visit##Name(Name##Tree* node) { defaultAction(node); }
  ZD_TREE_INTERFACES(ZD_VISIT_DECL)
#undef ZD_VISIT_DECL
};

}  // namespace zd::frontend
