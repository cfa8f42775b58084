// Range: an interval of int offsets with a closed or open bound at each end,
// as every character, line and token span of the system is held. Bounds are
// kept as cuts (just below or just above a value) so that closed and
// closed-open ranges compare, connect and merge exactly as the design's
// range library does; canonical() brings a range to closed-open form over the
// integers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/Text.h"

namespace zd {

enum class BoundType { OPEN, CLOSED };

// A point between integers: just below `value` or just above it.
struct Cut {
  int value = 0;
  bool above = false;

  friend bool operator==(const Cut&, const Cut&) = default;
  friend bool operator<(const Cut& a, const Cut& b) {
    return a.value != b.value ? a.value < b.value : (!a.above && b.above);
  }
  friend bool operator<=(const Cut& a, const Cut& b) { return !(b < a); }
  friend bool operator>(const Cut& a, const Cut& b) { return b < a; }
  friend bool operator>=(const Cut& a, const Cut& b) { return !(a < b); }
};

class Range {
 public:
  Range() = default;

  static Range closed(int lower, int upper) { return fromCuts(Cut{lower, false}, Cut{upper, true}); }
  static Range closedOpen(int lower, int upper) { return fromCuts(Cut{lower, false}, Cut{upper, false}); }
  static Range openClosed(int lower, int upper) { return fromCuts(Cut{lower, true}, Cut{upper, true}); }
  static Range open(int lower, int upper) { return fromCuts(Cut{lower, true}, Cut{upper, false}); }
  static Range singleton(int value) { return closed(value, value); }
  static Range fromCuts(Cut lower, Cut upper) {
    if (upper < lower) invalid(lower, upper);
    return Range(lower, upper);
  }

  int lowerEndpoint() const { return lower_.value; }
  int upperEndpoint() const { return upper_.value; }
  BoundType lowerBoundType() const { return lower_.above ? BoundType::OPEN : BoundType::CLOSED; }
  BoundType upperBoundType() const { return upper_.above ? BoundType::CLOSED : BoundType::OPEN; }
  Cut lowerCut() const { return lower_; }
  Cut upperCut() const { return upper_; }

  bool isEmpty() const { return lower_ == upper_; }
  bool contains(int value) const { return lower_ < Cut{value, true} && Cut{value, false} < upper_; }
  bool encloses(const Range& other) const { return lower_ <= other.lower_ && other.upper_ <= upper_; }
  // True when some (possibly empty) range is enclosed by both.
  bool isConnected(const Range& other) const { return lower_ <= other.upper_ && other.lower_ <= upper_; }
  // The largest range enclosed by both; they must be connected.
  Range intersection(const Range& other) const;
  // The smallest range enclosing both.
  Range span(const Range& other) const;
  // Closed-open form over the integers: [a, b] becomes [a, b + 1).
  Range canonical() const;

  friend bool operator==(const Range&, const Range&) = default;

  // "[a..b)", "(a..b]" and so on.
  String toString() const;
  std::string toUtf8String() const { return toUtf8(toString()); }

  size_t hash() const {
    return std::hash<int64_t>()((int64_t(lower_.value) << 33) ^ (int64_t(upper_.value) << 1) ^ (lower_.above ? 7 : 0) ^
                                (upper_.above ? 13 : 0));
  }

 private:
  Range(Cut lower, Cut upper) : lower_(lower), upper_(upper) {}
  // Throws the IllegalArgumentError of bounds in the wrong order.
  [[noreturn]] static void invalid(Cut lower, Cut upper);
  Cut lower_{0, false};
  Cut upper_{0, false};
};

}  // namespace zd
