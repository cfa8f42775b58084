// LastLevelAttempt: the key of a level's memo of failed last-level
// attempts: the column limit, whether the inlining chain was simple so far,
// and the layout inputs of the state the attempt started from. An attempt
// that failed once for a level fails at once when asked again with an equal
// key, whatever the line count or other decisions of the new state.
#pragma once

#include <functional>

#include "layout/doc/State.h"

namespace zd::doc {

struct LastLevelAttempt {
  int maxWidth = 0;
  bool isSimpleInliningSoFar = false;
  LayoutInputs inputs;

  friend bool operator==(const LastLevelAttempt&, const LastLevelAttempt&) = default;
  int32_t hashCode() const {
    uint32_t h = 1;
    h = 31 * h + static_cast<uint32_t>(maxWidth);
    h = 31 * h + static_cast<uint32_t>(isSimpleInliningSoFar ? 1231 : 1237);
    h = 31 * h + static_cast<uint32_t>(inputs.hashCode());
    return static_cast<int32_t>(h);
  }
  // "LastLevelAttempt[maxWidth=120, isSimpleInliningSoFar=true, inputs=LayoutInputs[...]]".
  String toString() const {
    return u"LastLevelAttempt[maxWidth=" + toString16(maxWidth) + u", isSimpleInliningSoFar=" +
           (isSimpleInliningSoFar ? u"true" : u"false") + u", inputs=" + inputs.toString() + u"]";
  }

  struct Hash {
    size_t operator()(const LastLevelAttempt& a) const { return static_cast<uint32_t>(a.hashCode()); }
  };
};

}  // namespace zd::doc
