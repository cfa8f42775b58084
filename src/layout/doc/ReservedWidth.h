// ReservedWidth: columns held free on a line for text that is written
// elsewhere: room beside a string literal for the end-of-line marker that the
// output writer moves next to it. It advances the column and writes nothing.
#pragma once

#include "base/Arena.h"
#include "base/Errors.h"
#include "layout/doc/Doc.h"

namespace zd::doc {

class ReservedWidth final : public Doc, public HasUniqueId {
 public:
  // Widths are never negative (the one-line test relies on it).
  explicit ReservedWidth(int width) : Doc(OpKind::RESERVED_WIDTH), width_(width) {
    checkArgument(width >= 0, "a reserved width cannot be negative");
  }

  static ReservedWidth* make(Arena& arena, int width) { return arena.make<ReservedWidth>(width); }

  int width() const { return width_; }

  State computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                      ExplorationNode& observer) override;
  void add(DocBuilder& builder) override;
  void write(const State&, Output&) override {}
  void appendFlat(String&) const override {}
  // "ReservedWidth{width=14}".
  String toString() const override { return u"ReservedWidth{width=" + toString16(width_) + u"}"; }

 protected:
  Range computeRange() const override { return EMPTY_RANGE; }
  float computeWidth() const override { return static_cast<float>(width_); }

 private:
  const int width_;
};

}  // namespace zd::doc
