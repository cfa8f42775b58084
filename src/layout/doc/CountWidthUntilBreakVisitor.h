// CountWidthUntilBreakVisitor: how much of a doc stays on the current line
// before its first break, given the room on a line at the current indent.
// The inlining strategies use it to test whether an inner level can start
// where the text before it ends.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "layout/doc/DocVisitor.h"

namespace zd::doc {

class CountWidthUntilBreakVisitor final : public DocVisitor<float> {
 public:
  explicit CountWidthUntilBreakVisitor(int availableWidth) : availableWidth_(availableWidth) {}

  float visitBreak(Break* doc) override { return doc->getWidth(); }
  float visitComment(Comment* doc) override { return doc->getWidth(); }
  float visitLevel(Level* doc) override;
  float visitSpace(NonBreakingSpace* doc) override { return doc->getWidth(); }
  float visitToken(Token* doc) override { return doc->getWidth(); }
  float visitPlainRun(PlainRun* doc) override { return doc->getWidth(); }

  // The index of the first level that is not empty, provided every doc
  // before it is an empty level.
  static std::optional<int> getFirstNonEmptyLevel(std::span<Doc* const> docs);

 private:
  int availableWidth_;
};

}  // namespace zd::doc
