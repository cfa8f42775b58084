// StringWrapper::AncestorScanner: a tree scanner that keeps the trees from
// the compilation unit down to the one it visits, one pointer each, where
// TreePathScanner makes a shared path object for every tree it enters.
// String reflow walks the whole tree of a file twice but needs a path only
// for the few literals it treats; currentPath() makes one on demand, link
// for link the path TreePathScanner would hold there.
#pragma once

#include <vector>

#include "frontend/tree/TreePath.h"

namespace zd::StringWrapper {

class AncestorScanner : public frontend::TreeScanner {
 public:
  using TreeScanner::scan;
  void scan(frontend::Tree* tree) override;

  // The tree the visited one stands in; null for the first tree scanned.
  frontend::Tree* parent() const { return ancestors_.size() >= 2 ? ancestors_[ancestors_.size() - 2] : nullptr; }
  // The path from the unit to the visited tree; the scan must have begun at
  // the compilation unit.
  frontend::TreePathPtr currentPath() const;

 private:
  std::vector<frontend::Tree*> ancestors_;
};

}  // namespace zd::StringWrapper
