/*
 * Keeps a set of ints as a sorted vector of non-empty ranges with a gap between neighbours. add()
 * upholds that order by merging whatever the new range overlaps or touches, and the binary
 * searches in add() and rangeContaining() depend on it. The builder instead collects ranges in any
 * order, and its build() sorts them, rejects overlaps and feeds the joined runs to add().
 */
#include "base/RangeSet.h"

#include <algorithm>

#include "base/Errors.h"

namespace zd {

void RangeSet::add(const Range& range) {
  if (range.isEmpty()) return;
  Cut lo = range.lowerCut();
  Cut hi = range.upperCut();
  // Ranges mostly come in ascending order: one past every member joins none.
  if (ranges_.empty() || ranges_.back().upperCut() < lo) {
    ranges_.push_back(Range::fromCuts(lo, hi));
    return;
  }
  // First member whose upper cut is not below the new lower cut.
  auto first = std::lower_bound(ranges_.begin(), ranges_.end(), lo,
                                [](const Range& r, const Cut& c) { return r.upperCut() < c; });
  auto last = first;
  // Touching counts as joining: adding [3..5) to {[1..3), [5..7)} leaves [1..7). Cuts decide, not
  // integers, so [1..3] and [4..6] stay separate.
  while (last != ranges_.end() && last->lowerCut() <= hi) {
    lo = std::min(lo, last->lowerCut());
    hi = std::max(hi, last->upperCut());
    ++last;
  }
  // erase() invalidates the old iterators; the one it returns is the sorted position for the
  // merged range.
  first = ranges_.erase(first, last);
  ranges_.insert(first, Range::fromCuts(lo, hi));
}

void RangeSet::addAll(const RangeSet& other) {
  for (const Range& r : other.ranges_) add(r);
}

void RangeSet::remove(const Range& range) {
  if (range.isEmpty()) return;
  std::vector<Range> out;
  // Members are disjoint, so at most one can be split in two, as [1..10) minus [3..5) gives [1..3)
  // and [5..10).
  out.reserve(ranges_.size() + 1);
  for (const Range& r : ranges_) {
    if (!r.isConnected(range) || r.intersection(range).isEmpty()) {
      out.push_back(r);
      continue;
    }
    if (r.lowerCut() < range.lowerCut()) out.push_back(Range::fromCuts(r.lowerCut(), range.lowerCut()));
    if (range.upperCut() < r.upperCut()) out.push_back(Range::fromCuts(range.upperCut(), r.upperCut()));
  }
  ranges_ = std::move(out);
}

bool RangeSet::contains(int value) const { return rangeContaining(value).has_value(); }

std::optional<Range> RangeSet::rangeContaining(int value) const {
  Cut below{value, false};
  // Skips members ending at or before the value; the one found may still start above it, hence the
  // contains() check.
  auto it = std::lower_bound(ranges_.begin(), ranges_.end(), below,
                             [](const Range& r, const Cut& c) { return r.upperCut() <= c; });
  if (it != ranges_.end() && it->contains(value)) return *it;
  return std::nullopt;
}

bool RangeSet::encloses(const Range& range) const {
  for (const Range& r : ranges_) {
    // One member must suffice, because a range reaching across two members would include the gap
    // between them.
    if (r.encloses(range)) return true;
  }
  return false;
}

bool RangeSet::intersects(const Range& range) const {
  for (const Range& r : ranges_) {
    if (r.isConnected(range) && !r.intersection(range).isEmpty()) return true;
  }
  return false;
}

// The set must not be empty, as front() and back() need a member.
Range RangeSet::span() const { return ranges_.front().span(ranges_.back()); }

RangeSet RangeSet::complementWithin(const Range& bounds) const {
  RangeSet out;
  out.add(bounds);
  for (const Range& r : ranges_) out.remove(r);
  return out;
}

RangeSet RangeSet::subRangeSet(const Range& range) const {
  RangeSet out;
  for (const Range& r : ranges_) {
    if (r.isConnected(range)) {
      Range i = r.intersection(range);
      // Clipping keeps order and gaps, so no merging through add() is needed.
      if (!i.isEmpty()) out.ranges_.push_back(i);
    }
  }
  return out;
}

String RangeSet::toString() const {
  String s = u"[";
  for (size_t i = 0; i < ranges_.size(); ++i) {
    if (i > 0) s += u", ";
    s += ranges_[i].toString();
  }
  s += u"]";
  return s;
}

RangeSetBuilder& RangeSetBuilder::add(const Range& range) {
  if (range.isEmpty()) throw IllegalArgumentError("range must not be empty, but was " + range.toUtf8String());
  ranges_.push_back(range);
  return *this;
}

RangeSet RangeSetBuilder::build() const {
  // Sorts a copy, leaving the builder usable for further add() calls.
  std::vector<Range> sorted = ranges_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Range& a, const Range& b) {
    return a.lowerCut() != b.lowerCut() ? a.lowerCut() < b.lowerCut() : a.upperCut() < b.upperCut();
  });
  RangeSet out;
  size_t i = 0;
  while (i < sorted.size()) {
    Range range = sorted[i++];
    while (i < sorted.size() && range.isConnected(sorted[i])) {
      // Connected with an empty intersection means merely touching, which is joined.
      if (!range.intersection(sorted[i]).isEmpty()) {
        throw IllegalArgumentError("Overlapping ranges not permitted but found " + range.toUtf8String() +
                                   " overlapping " + sorted[i].toUtf8String());
      }
      range = range.span(sorted[i++]);
    }
    out.add(range);
  }
  return out;
}

}  // namespace zd
