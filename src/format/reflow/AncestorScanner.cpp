#include "format/reflow/AncestorScanner.h"

#include "base/Errors.h"

namespace zd::StringWrapper {

void AncestorScanner::scan(platform::Tree* tree) {
  if (tree == nullptr) return;
  ancestors_.push_back(tree);
  // Popped however the visit ends.
  struct Pop {
    std::vector<platform::Tree*>& ancestors;
    ~Pop() { ancestors.pop_back(); }
  } pop{ancestors_};
  tree->accept(*this);
}

platform::TreePathPtr AncestorScanner::currentPath() const {
  auto* unit = ancestors_.empty() ? nullptr : ancestors_.front()->dyn<platform::CompilationUnitTree>();
  checkState(unit != nullptr);
  platform::TreePathPtr path = platform::TreePath::root(unit);
  for (size_t i = 1; i < ancestors_.size(); ++i) path = platform::TreePath::make(std::move(path), ancestors_[i]);
  return path;
}

}  // namespace zd::StringWrapper
