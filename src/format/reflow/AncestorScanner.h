// StringWrapper::AncestorScanner: a tree scanner that keeps the trees from
// the compilation unit down to the one it visits, one pointer each, where
// TreePathScanner makes a shared path object for every tree it enters.
// String reflow walks the whole tree of a file but needs a path only
// for the few literals it treats; currentPath() makes one on demand, link
// for link the path TreePathScanner would hold there.
//
// Reflow looks only at string literals (and the "+" expressions around
// them), and most statements of a file hold none. Given the places of the
// text's double quotes, the scanner steps over every statement or method
// whose text holds no quote: what such a tree visits lies inside its text,
// so no string literal is lost. Declarations of variables are never skipped:
// `@A("x") int a, b;` visits the shared modifiers and type again with b,
// before b's own text starts.
#pragma once

#include <vector>

#include "base/Text.h"
#include "frontend/tree/TreePath.h"

namespace zd::StringWrapper {

// The sorted positions of the double quotes of a text (in literals,
// comments or anywhere else).
std::vector<int> quotePositions(StringView text);

class AncestorScanner : public frontend::TreeScanner {
 public:
  // Walks every tree.
  AncestorScanner() = default;
  // Skips the trees that hold no quote of quotes (quotePositions of the
  // scanned unit's text), which must outlive the scanner.
  explicit AncestorScanner(const std::vector<int>* quotes) : quotes_(quotes) {}

  using TreeScanner::scan;
  void scan(frontend::Tree* tree) override;

  // The tree the visited one stands in; null for the first tree scanned.
  frontend::Tree* parent() const { return ancestors_.size() >= 2 ? ancestors_[ancestors_.size() - 2] : nullptr; }
  // The path from the unit to the visited tree; the scan must have begun at
  // the compilation unit.
  frontend::TreePathPtr currentPath() const;

 private:
  // The tree visits nothing outside its text and that text holds no quote.
  bool skippable(const frontend::Tree* tree) const;

  std::vector<frontend::Tree*> ancestors_;
  const std::vector<int>* quotes_ = nullptr;
};

}  // namespace zd::StringWrapper
