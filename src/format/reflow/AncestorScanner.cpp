#include "format/reflow/AncestorScanner.h"

#include "base/Errors.h"

namespace zd::StringWrapper {

void AncestorScanner::scan(frontend::Tree* tree) {
  if (tree == nullptr) return;
  ancestors_.push_back(tree);
  // Popped however the visit ends.
  struct Pop {
    std::vector<frontend::Tree*>& ancestors;
    ~Pop() { ancestors.pop_back(); }
  } pop{ancestors_};
  tree->accept(*this);
}

frontend::TreePathPtr AncestorScanner::currentPath() const {
  auto* unit = ancestors_.empty() ? nullptr : ancestors_.front()->dyn<frontend::CompilationUnitTree>();
  checkState(unit != nullptr);
  frontend::TreePathPtr path = frontend::TreePath::root(unit);
  for (size_t i = 1; i < ancestors_.size(); ++i) path = frontend::TreePath::make(std::move(path), ancestors_[i]);
  return path;
}

}  // namespace zd::StringWrapper
