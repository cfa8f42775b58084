// NonBreakingSpace: one space that never breaks. Its width, flat text and
// range are known when it is made, so its width cache is filled at once and
// a shared instance is never written to while it is laid out.
#pragma once

#include "base/Arena.h"
#include "layout/doc/Doc.h"

namespace zd::doc {

class NonBreakingSpace final : public Doc, public HasUniqueId {
 public:
  NonBreakingSpace() : Doc(OpKind::NON_BREAKING_SPACE) { fillWidth(1.0f); }

  static NonBreakingSpace* make(Arena& arena) { return arena.make<NonBreakingSpace>(); }

  State computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                      ExplorationNode& observer) override;
  void add(DocBuilder& builder) override;
  void write(const State& state, Output& output) override;
  void appendFlat(String& out) const override { out += u' '; }
  // "NonBreakingSpace{}".
  String toString() const override { return u"NonBreakingSpace{}"; }

 protected:
  Range computeRange() const override { return EMPTY_RANGE; }
  float computeWidth() const override { return 1.0f; }
};

}  // namespace zd::doc
