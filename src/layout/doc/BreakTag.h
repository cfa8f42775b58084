// BreakTag: the name of a break whose taken-or-not decision other code asks
// about (conditional indents, conditional blank-line wishes). Tags compare
// by identity; whether a tagged break was taken lives in the layout state.
// The translator makes a fresh tag in the task's arena wherever it needs one.
#pragma once

#include "base/Arena.h"
#include "base/HasUniqueId.h"
#include "base/Text.h"

namespace zd::doc {

class BreakTag final : public HasUniqueId {
 public:
  static BreakTag* make(Arena& arena) { return arena.make<BreakTag>(); }

  // "BreakTag{id=17}".
  String toString() const { return u"BreakTag{id=" + toString16(id) + u"}"; }
};

}  // namespace zd::doc
