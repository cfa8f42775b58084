/*
 * Measures a level by the first of three answers that applies: its first doc when that fits, its
 * first non-empty level, or the docs before its own first break.
 */
#include "layout/doc/CountWidthUntilBreakVisitor.h"

#include "layout/doc/StartsWithBreakVisitor.h"

namespace zd::doc {

std::optional<int> CountWidthUntilBreakVisitor::getFirstNonEmptyLevel(std::span<Doc* const> docs) {
  for (size_t i = 0; i < docs.size(); ++i) {
    if (!docs[i]->isLevel()) return std::nullopt;
    if (StartsWithBreakVisitor::INSTANCE.visit(docs[i]) != StartsWithBreakVisitor::Result::EMPTY) {
      return static_cast<int>(i);
    }
  }
  return std::nullopt;
}

float CountWidthUntilBreakVisitor::visitLevel(Level* level) {
  std::span<Doc* const> docs = level->getDocs();
  // An empty level has no first doc to measure.
  if (level->partialInlineability() == PartialInlineability::IF_FIRST_LEVEL_FITS && !docs.empty()) {
    float first = docs.front()->getWidth();
    // An infinite width, from a forced break, fails this test and falls through.
    if (static_cast<float>(availableWidth_) >= first) return first;
  }
  if (std::optional<int> i = getFirstNonEmptyLevel(docs)) return visit(docs[*i]);
  float width = 0.0f;
  for (Doc* doc : docs) {
    // An inner level counts whole: only breaks directly in this one stop the sum.
    if (doc->isBreak()) break;
    width += doc->getWidth();
  }
  return width;
}

}  // namespace zd::doc
