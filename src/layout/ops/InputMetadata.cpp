#include "layout/ops/InputMetadata.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace zd {

namespace {

bool byIndex(const BlankLineWishes::Entry& a, const BlankLineWishes::Entry& b) { return a.first < b.first; }

}  // namespace

BlankLineWishes::const_iterator BlankLineWishes::find(int k) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), k,
                             [](const Entry& entry, int index) { return entry.first < index; });
  return it != entries_.end() && it->first == k ? it : entries_.end();
}

BlankLineWishes::const_iterator BlankLineWishes::find(int k, size_t& cursor) const {
  auto below = [](const Entry& entry, int index) { return entry.first < index; };
  size_t i = std::min(cursor, entries_.size());
  if (i > 0 && entries_[i - 1].first >= k) {
    // Behind the cursor: halve the part before it.
    i = static_cast<size_t>(
        std::lower_bound(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(i), k, below) -
        entries_.begin());
  } else {
    // A few steps forward, then halving what is left.
    size_t steps = 0;
    while (i < entries_.size() && entries_[i].first < k && steps < 8) ++i, ++steps;
    if (i < entries_.size() && entries_[i].first < k) {
      i = static_cast<size_t>(
          std::lower_bound(entries_.begin() + static_cast<std::ptrdiff_t>(i), entries_.end(), k, below) -
          entries_.begin());
    }
  }
  cursor = i;
  return i < entries_.size() && entries_[i].first == k ? entries_.begin() + static_cast<std::ptrdiff_t>(i)
                                                       : entries_.end();
}

const BlankLineWanted& BlankLineWishes::at(int k) const {
  auto it = find(k);
  if (it == end()) throw std::out_of_range("no blank-line wish for token " + std::to_string(k));
  return it->second;
}

int32_t InputMetadata::hashCode() const {
  uint32_t map = 0;
  for (const auto& [k, wanted] : blankLines_) {
    map += static_cast<uint32_t>(k) ^ static_cast<uint32_t>(javaHashCode(wanted.toString()));
  }
  uint32_t set = 0;
  for (const Range& r : partialFormatRanges_.asRanges()) set = 31 * set + static_cast<uint32_t>(r.hash());
  return static_cast<int32_t>(31 * map + set);
}

String InputMetadata::toString() const {
  String s = u"InputMetadata[blankLines={";
  bool first = true;
  for (const auto& [k, wanted] : blankLines_) {
    if (!first) s += u", ";
    first = false;
    s += toString16(k) + u"=" + wanted.toString();
  }
  return s + u"}, partialFormatRanges=" + partialFormatRanges_.toString() + u"]";
}

void InputMetadataBuilder::blankLine(int k, const BlankLineWanted& wanted) {
  if (!blankLines_.empty() && blankLines_.back().first == k) {
    // When an earlier entry of k came before a later index, build() merges
    // it with this one; merging is associative, so merging here first gives
    // the same wish.
    blankLines_.back().second = blankLines_.back().second.merge(wanted);
    return;
  }
  if (!blankLines_.empty() && k < blankLines_.back().first) runStarts_.push_back(blankLines_.size());
  blankLines_.emplace_back(k, wanted);
}

InputMetadata InputMetadataBuilder::build() const& {
  if (runStarts_.empty()) return InputMetadata(BlankLineWishes(blankLines_), partialFormatRanges_);
  return InputMetadata(BlankLineWishes(merged(blankLines_, runStarts_)), partialFormatRanges_);
}

namespace {

// More than a sixteenth of the list's room unused: a list the writer keeps
// through the layout, the peak of memory for files of many levels, is then
// copied to its size.
template <typename T>
bool roomy(const std::vector<T>& list) {
  return list.capacity() - list.size() > list.size() / 16;
}

}  // namespace

InputMetadata InputMetadataBuilder::build() && {
  std::vector<BlankLineWishes::Entry> entries = std::move(blankLines_);
  if (!runStarts_.empty()) entries = merged(std::move(entries), runStarts_);
  if (roomy(entries)) entries.shrink_to_fit();
  RangeSet ranges =
      roomy(partialFormatRanges_.asRanges()) ? RangeSet(partialFormatRanges_) : std::move(partialFormatRanges_);
  *this = InputMetadataBuilder();
  return InputMetadata(BlankLineWishes(std::move(entries)), std::move(ranges));
}

std::vector<BlankLineWishes::Entry> InputMetadataBuilder::merged(std::vector<BlankLineWishes::Entry> sorted,
                                                                 const std::vector<size_t>& runStarts) {
  // Entries of one index keep the order they came in (both ways of sorting
  // are stable), and each is merged into the earlier ones.
  if (runStarts.size() <= 4) {
    // The sorted front, run by run, takes in the next run.
    for (size_t r = 0; r < runStarts.size(); ++r) {
      auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(runStarts[r]);
      auto last =
          r + 1 < runStarts.size() ? sorted.begin() + static_cast<std::ptrdiff_t>(runStarts[r + 1]) : sorted.end();
      std::inplace_merge(sorted.begin(), middle, last, byIndex);
    }
  } else {
    std::stable_sort(sorted.begin(), sorted.end(), byIndex);
  }
  // Merged in place: the list is written from the front, never past what is
  // still to be read.
  size_t kept = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (kept > 0 && sorted[kept - 1].first == sorted[i].first) {
      sorted[kept - 1].second = sorted[kept - 1].second.merge(sorted[i].second);
    } else {
      if (kept != i) sorted[kept] = std::move(sorted[i]);
      ++kept;
    }
  }
  sorted.erase(sorted.begin() + static_cast<std::ptrdiff_t>(kept), sorted.end());
  return sorted;
}

void InputMetadataBuilder::markForPartialFormat(const Token& start, const Token& end) {
  partialFormatRanges_.add(Range::closed(start.startTok().getIndex(), end.endTok().getIndex()));
}

}  // namespace zd
