// RangeSet: a set of int ranges in which connected ranges are merged on
// insertion (so [1..3) and [3..5) become [1..5) but the closed [2..4] and
// [5..7] stay apart), ordered ascending. It stands for the sorted range sets
// the design uses for character, line and token spans.
#pragma once

#include <optional>
#include <vector>

#include "base/Range.h"

namespace zd {

class RangeSet {
 public:
  RangeSet() = default;

  // Adds a range, merging it with every range it is connected to; an empty
  // range adds nothing.
  void add(const Range& range);
  void addAll(const RangeSet& other);
  // Removes the values of a range from the set.
  void remove(const Range& range);

  bool isEmpty() const { return ranges_.empty(); }
  bool contains(int value) const;
  // The member range that contains the value, or nothing.
  std::optional<Range> rangeContaining(int value) const;
  // True when one member range encloses the given range.
  bool encloses(const Range& range) const;
  // True when some member range shares a value-interval with the range.
  bool intersects(const Range& range) const;
  // The smallest range enclosing every member; the set must not be empty.
  Range span() const;
  // The set of values not in this set, within the given bounds.
  RangeSet complementWithin(const Range& bounds) const;
  // The members restricted to the given range.
  RangeSet subRangeSet(const Range& range) const;

  // The member ranges, ascending.
  const std::vector<Range>& asRanges() const { return ranges_; }

  friend bool operator==(const RangeSet&, const RangeSet&) = default;

  // "[[a..b), [c..d)]".
  String toString() const;

 private:
  std::vector<Range> ranges_;
};

// Collects ranges for a set that must not overlap. build() sorts them by
// lower then upper bound, joins connected ranges that share no value, and
// fails with an argument error "Overlapping ranges not permitted but found A
// overlapping B" when two share a value; closed ranges that only abut, such as
// [5..9] and [10..12], stay apart. An empty range is rejected when added.
class RangeSetBuilder {
 public:
  RangeSetBuilder& add(const Range& range);
  RangeSet build() const;

 private:
  std::vector<Range> ranges_;
};

}  // namespace zd
