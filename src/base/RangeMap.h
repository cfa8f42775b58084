// RangeMap: a map from disjoint int ranges to values. put() overwrites the
// part of every entry that the new range overlaps; putCoalescing() also
// joins the new entry with connected neighbours holding an equal value.
// Entries stay ordered by their lower bound. It stands for the range maps
// the design uses (token spans, reflow edits).
#pragma once

#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "base/Range.h"

namespace zd {

template <typename V>
class RangeMap {
 public:
  using Entry = std::pair<Range, V>;

  void put(const Range& range, V value) {
    if (range.isEmpty()) return;
    remove(range);
    entries_.emplace(range.lowerCut(), Entry{range, std::move(value)});
  }

  void putCoalescing(const Range& range, V value) {
    Range coalesced = range;
    auto coalesce = [&](typename std::map<Cut, Entry>::const_iterator it) {
      if (it->second.first.isConnected(coalesced) && it->second.second == value) {
        coalesced = coalesced.span(it->second.first);
      }
    };
    if (!entries_.empty()) {
      // The entry strictly below the lower bound, then the last entry whose
      // lower bound is at or below the upper bound.
      auto lower = entries_.lower_bound(range.lowerCut());
      if (lower != entries_.begin()) coalesce(std::prev(lower));
      auto floor = entries_.upper_bound(range.upperCut());
      if (floor != entries_.begin()) coalesce(std::prev(floor));
    }
    put(coalesced, std::move(value));
  }

  // put() for a range that lies wholly above every entry (building a map
  // in ascending order); cheaper than put().
  void putAfterLast(const Range& range, V value) {
    if (range.isEmpty()) return;
    entries_.emplace_hint(entries_.end(), range.lowerCut(), Entry{range, std::move(value)});
  }

  void remove(const Range& range) {
    if (range.isEmpty()) return;
    std::vector<Entry> keep;
    auto it = entries_.lower_bound(range.lowerCut());
    if (it != entries_.begin()) --it;
    while (it != entries_.end() && it->second.first.lowerCut() < range.upperCut()) {
      const Range& r = it->second.first;
      if (r.isConnected(range) && !r.intersection(range).isEmpty()) {
        if (r.lowerCut() < range.lowerCut())
          keep.emplace_back(Range::fromCuts(r.lowerCut(), range.lowerCut()), it->second.second);
        if (range.upperCut() < r.upperCut())
          keep.emplace_back(Range::fromCuts(range.upperCut(), r.upperCut()), it->second.second);
        it = entries_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& e : keep) entries_.emplace(e.first.lowerCut(), std::move(e));
  }

  // The entry whose range contains the key, or nothing.
  const Entry* getEntry(int key) const {
    auto it = entries_.upper_bound(Cut{key, false});
    if (it == entries_.begin()) return nullptr;
    --it;
    return it->second.first.contains(key) ? &it->second : nullptr;
  }

  std::optional<V> get(int key) const {
    const Entry* e = getEntry(key);
    if (!e) return std::nullopt;
    return e->second;
  }

  // Whether some entry shares at least one value with the range; an entry
  // that only touches it at an end does not count.
  bool intersects(const Range& range) const {
    if (range.isEmpty()) return false;
    auto it = entries_.lower_bound(range.lowerCut());
    if (it != entries_.begin()) --it;
    for (; it != entries_.end() && it->second.first.lowerCut() < range.upperCut(); ++it) {
      const Range& r = it->second.first;
      if (r.isConnected(range) && !r.intersection(range).isEmpty()) return true;
    }
    return false;
  }

  bool isEmpty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }

  // The entries in ascending order of their ranges.
  std::vector<Entry> asMapOfRanges() const {
    std::vector<Entry> out;
    out.reserve(entries_.size());
    for (const auto& kv : entries_) out.push_back(kv.second);
    return out;
  }

  template <typename F>
  void forEach(F&& f) const {
    for (const auto& kv : entries_) f(kv.second.first, kv.second.second);
  }

  // The entries that overlap the given range, clipped to it.
  RangeMap subRangeMap(const Range& range) const {
    RangeMap out;
    for (const auto& kv : entries_) {
      const Range& r = kv.second.first;
      if (r.isConnected(range)) {
        Range i = r.intersection(range);
        if (!i.isEmpty()) out.entries_.emplace(i.lowerCut(), Entry{i, kv.second.second});
      }
    }
    return out;
  }

 private:
  std::map<Cut, Entry> entries_;
};

}  // namespace zd
