// InputMetadata and its builder: what the op-stream builder learns about the
// input on the way and hands to the output writer: the blank-line wish
// before each token index that has one, and the regions of token indexes
// that partial formatting replaces whole. The builder merges a later wish
// into an earlier one for the same token and joins regions that overlap or
// share an endpoint; the metadata is the frozen result.
#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "base/RangeSet.h"
#include "layout/io/Tok.h"
#include "layout/ops/BlankLineWanted.h"

namespace zd {

// The blank-line wishes of an input by token index, in ascending order: one
// flat list searched by halving, in place of a tree with a node per wish.
class BlankLineWishes {
 public:
  using Entry = std::pair<int, BlankLineWanted>;
  using const_iterator = std::vector<Entry>::const_iterator;

  BlankLineWishes() = default;
  // The entries' indexes must ascend strictly.
  explicit BlankLineWishes(std::vector<Entry> entries) : entries_(std::move(entries)) {}
  explicit BlankLineWishes(const std::map<int, BlankLineWanted>& wishes) : entries_(wishes.begin(), wishes.end()) {}

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // The entry of token index k, or end().
  const_iterator find(int k) const;
  // find(k), starting from cursor, which it leaves at the first entry not
  // below k: a reader whose indexes nearly always rise (the output writer)
  // then moves a step or none instead of halving the whole list each time.
  const_iterator find(int k, size_t& cursor) const;
  // The wish of token index k; std::out_of_range when it has none.
  const BlankLineWanted& at(int k) const;

  friend bool operator==(const BlankLineWishes&, const BlankLineWishes&) = default;

 private:
  std::vector<Entry> entries_;
};

class InputMetadata {
 public:
  InputMetadata() = default;
  InputMetadata(BlankLineWishes blankLines, RangeSet partialFormatRanges)
      : blankLines_(std::move(blankLines)), partialFormatRanges_(std::move(partialFormatRanges)) {}
  InputMetadata(const std::map<int, BlankLineWanted>& blankLines, RangeSet partialFormatRanges)
      : InputMetadata(BlankLineWishes(blankLines), std::move(partialFormatRanges)) {}

  // Token index to the wish about the blank line before it.
  const BlankLineWishes& blankLines() const { return blankLines_; }
  // Closed ranges of token indexes.
  const RangeSet& partialFormatRanges() const { return partialFormatRanges_; }

  friend bool operator==(const InputMetadata&, const InputMetadata&) = default;
  int32_t hashCode() const;
  // "InputMetadata[blankLines={3=SimpleBlankLine{...}}, partialFormatRanges=[[0..4]]]".
  String toString() const;

 private:
  BlankLineWishes blankLines_;
  RangeSet partialFormatRanges_;
};

class InputMetadataBuilder {
 public:
  // Stores the wish for token index k, merged into an earlier one.
  void blankLine(int k, const BlankLineWanted& wanted);
  // Adds the closed region from the first numbered tok of start to the last
  // numbered tok of end, so comments attached to them are inside it.
  void markForPartialFormat(const Token& start, const Token& end);
  // The region that contains token index k, or nothing.
  std::optional<Range> regionContaining(int k) const { return partialFormatRanges_.rangeContaining(k); }
  // A copy; the builder stays usable. The copy's lists are no longer than
  // they need to be (the builder's have grown by doubling), as the output
  // writer keeps them through the layout.
  InputMetadata build() const&;
  // The same metadata from the builder's own lists where they have little
  // room to spare, so that no copy stands beside them (the op list assembly
  // makes it at its peak of memory); the builder is left empty.
  InputMetadata build() &&;

 private:
  // The wishes in the order they came. The translator moves forward through
  // the tokens, so they nearly always come at rising indexes and this is an
  // append; a wish behind the one before it starts a new run (the op list
  // assembly adds its wishes after the walk: a second run), and build()
  // merges the runs.
  std::vector<BlankLineWishes::Entry> blankLines_;
  // Where each run after the first starts.
  std::vector<size_t> runStarts_;
  RangeSet partialFormatRanges_;

  // The wishes in token order, one per index: the entries' runs merged.
  static std::vector<BlankLineWishes::Entry> merged(std::vector<BlankLineWishes::Entry> entries,
                                                    const std::vector<size_t>& runStarts);
};

}  // namespace zd
