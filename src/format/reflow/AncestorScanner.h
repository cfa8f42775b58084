// StringWrapper::AncestorScanner: a tree scanner that keeps the trees from
// the compilation unit down to the one it visits, one pointer each, where
// TreePathScanner makes a shared path object for every tree it enters.
// String reflow walks the whole tree of a file but needs a path only
// for the few literals it treats; currentPath() makes one on demand, link
// for link the path TreePathScanner would hold there.
//
// Reflow looks only at string literals (and the "+" expressions around
// them), and most trees of a file hold none. Given the text, the scanner
// steps over every tree whose text holds no double quote (in a literal, a
// comment or anywhere else) and which visits nothing outside its text:
// every statement, method, expression, type or annotation, so no string
// literal is lost. Declarations of variables are never skipped: `@A("x")
// int a, b;` visits the shared modifiers and type again with b, before b's
// own text starts; nor are those of types, whose members the parser may
// make from text elsewhere (a record's header).
#pragma once

#include <optional>
#include <vector>

#include "base/Text.h"
#include "frontend/tree/TreePath.h"

namespace zd::StringWrapper {

// The first double quote of a text at or after a position. The scan asks
// at the starts of the trees it enters, nearly always in increasing order:
// each answer is searched forward from the position asked and kept, and a
// position between the last one asked and its answer is answered at once,
// so that a walk searches the text about once.
class QuoteFinder {
 public:
  explicit QuoteFinder(StringView text) : text_(text) {}
  // The offset of that quote, or the text's length when none follows.
  size_t firstFrom(size_t position);

 private:
  StringView text_;
  // No quote stands in [searchedFrom_, next_); next_ is a quote or the end.
  size_t searchedFrom_ = 1;
  size_t next_ = 0;
};

class AncestorScanner : public frontend::TreeScanner {
 public:
  // Walks every tree.
  AncestorScanner() = default;
  // Skips the trees whose text holds no double quote; the text (the
  // scanned unit's) must outlive the scanner.
  explicit AncestorScanner(StringView text) : quotes_(QuoteFinder(text)) {}

  using TreeScanner::scan;
  void scan(frontend::Tree* tree) override;

  // The tree the visited one stands in; null for the first tree scanned.
  frontend::Tree* parent() const { return ancestors_.size() >= 2 ? ancestors_[ancestors_.size() - 2] : nullptr; }
  // The path from the unit to the visited tree; the scan must have begun at
  // the compilation unit.
  frontend::TreePathPtr currentPath() const;

 private:
  // The tree visits nothing outside its text and that text holds no quote.
  bool skippable(const frontend::Tree* tree);

  std::vector<frontend::Tree*> ancestors_;
  std::optional<QuoteFinder> quotes_;
  // The links of the path currentPath() made last, from the unit's down.
  mutable std::vector<frontend::TreePathPtr> links_;
};

}  // namespace zd::StringWrapper
