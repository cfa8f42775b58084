#include "format/reflow/AncestorScanner.h"

#include <algorithm>
#include <array>

#include "base/Errors.h"
#include "base/UnitSearch.h"

namespace zd::StringWrapper {

using frontend::Kind;

size_t QuoteFinder::firstFrom(size_t position) {
  if (position >= searchedFrom_ && position <= next_) return next_;
  searchedFrom_ = position;
  next_ = std::min(findUnit(text_, position, u'"'), text_.size());
  return next_;
}

namespace {

// Kinds whose every visited subtree lies within their own text: all but
// the declarations of variables (a variable list shares its modifiers and
// type) and of types (a local class's members could be any declaration,
// as could a record's, made from its header), and the unit itself. Most
// trees of a statement with a quote in it are expressions, of which many
// hold none.
bool visitsOnlyWithinKind(Kind kind) {
  switch (kind) {
    case Kind::VARIABLE:
    case Kind::CLASS:
    case Kind::INTERFACE:
    case Kind::ENUM:
    case Kind::ANNOTATION_TYPE:
    case Kind::RECORD:
    case Kind::COMPILATION_UNIT:
      return false;
    default:
      return true;
  }
}

// That test by kind, looked up for each tree entered.
const std::array<bool, frontend::kKindCount> kVisitsOnlyWithin = [] {
  std::array<bool, frontend::kKindCount> table{};
  for (int k = 0; k < frontend::kKindCount; ++k) table[k] = visitsOnlyWithinKind(static_cast<Kind>(k));
  return table;
}();

}  // namespace

bool AncestorScanner::skippable(const frontend::Tree* tree) {
  if (!kVisitsOnlyWithin[static_cast<int>(tree->getKind())]) return false;
  const int start = tree->getStartPosition();
  const int end = tree->getEndPosition();
  if (start < 0 || end <= start) return false;
  return quotes_->firstFrom(static_cast<size_t>(start)) >= static_cast<size_t>(end);
}

void AncestorScanner::scan(frontend::Tree* tree) {
  if (tree == nullptr) return;
  if (quotes_ && skippable(tree)) return;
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
  // The links of the last path made stand for the trees of its ancestors
  // from the unit down: as many as the current ancestors begin with are
  // the same links, and only the rest is made anew. The literals a path is
  // made for mostly share a long stretch of ancestors (the long literals
  // of one concatenation).
  size_t shared = 0;
  while (shared < links_.size() && shared < ancestors_.size() && links_[shared]->getLeaf() == ancestors_[shared]) {
    ++shared;
  }
  links_.resize(shared);
  if (links_.empty()) links_.push_back(frontend::TreePath::root(unit));
  for (size_t i = links_.size(); i < ancestors_.size(); ++i) {
    links_.push_back(frontend::TreePath::make(links_.back(), ancestors_[i]));
  }
  return links_.back();
}

}  // namespace zd::StringWrapper
