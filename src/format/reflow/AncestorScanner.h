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

class AncestorScanner : public platform::TreeScanner {
 public:
  using TreeScanner::scan;
  void scan(platform::Tree* tree) override;

  // The tree the visited one stands in; null for the first tree scanned.
  platform::Tree* parent() const { return ancestors_.size() >= 2 ? ancestors_[ancestors_.size() - 2] : nullptr; }
  // The path from the unit to the visited tree; the scan must have begun at
  // the compilation unit.
  platform::TreePathPtr currentPath() const;

 private:
  std::vector<platform::Tree*> ancestors_;
};

}  // namespace zd::StringWrapper
