// Replacement: the unit of formatting output, a closed-open character range
// of the input text and the text that takes its place (an empty range is an
// insertion point). The output writer makes them; the pipeline and the
// command line apply them or print them as JSON.
#pragma once

#include <cstddef>
#include <string>

#include "base/Range.h"
#include "base/Text.h"

namespace zd {

class Replacement {
 public:
  // Fails with an argument error "startPosition must be non-negative" or
  // "startPosition cannot be after endPosition", checked in that order.
  static Replacement create(int startPosition, int endPosition, String replaceWith);

  Replacement(Range replaceRange, String replacementString)
      : replaceRange_(replaceRange), replacementString_(std::move(replacementString)) {}

  const Range& getReplaceRange() const { return replaceRange_; }
  const String& getReplacementString() const { return replacementString_; }
  // The text, moved out of a replacement that is no longer needed.
  String takeReplacementString() && { return std::move(replacementString_); }

  friend bool operator==(const Replacement&, const Replacement&) = default;
  size_t hash() const;
  // "Replacement{replaceRange=[0..3), replacementString='abc'}".
  String toString() const;

 private:
  Range replaceRange_;
  String replacementString_;
};

}  // namespace zd

template <>
struct std::hash<zd::Replacement> {
  size_t operator()(const zd::Replacement& r) const { return r.hash(); }
};
