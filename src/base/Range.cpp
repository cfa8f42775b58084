/*
 * Formats ranges as text and computes overlap, hull and integer closed-open form by comparing or
 * shifting the two bound cuts.
 */
#include "base/Range.h"

#include <algorithm>

#include "base/Errors.h"

namespace zd {

void Range::invalid(Cut lower, Cut upper) {
  // The message shows the bounds as asked for, e.g. "Invalid range: [5..3)".
  throw IllegalArgumentError("Invalid range: " + toUtf8(Range(lower, upper).toString()));
}

Range Range::intersection(const Range& other) const {
  Cut lo = std::max(lower_, other.lower_);
  Cut hi = std::min(upper_, other.upper_);
  // Unconnected ranges throw here: [1..3) and [5..8) give cuts 5 and 3.
  return fromCuts(lo, hi);
}

Range Range::span(const Range& other) const {
  return Range(std::min(lower_, other.lower_), std::max(upper_, other.upper_));
}

Range Range::canonical() const {
  // (3..7] becomes [4..8).
  int lo = lower_.above ? lower_.value + 1 : lower_.value;
  int hi = upper_.above ? upper_.value + 1 : upper_.value;
  return Range(Cut{lo, false}, Cut{hi, false});
}

String Range::toString() const {
  String s;
  s += lower_.above ? u'(' : u'[';
  s += toString16(lower_.value);
  s += u"..";
  s += toString16(upper_.value);
  s += upper_.above ? u']' : u')';
  return s;
}

}  // namespace zd
