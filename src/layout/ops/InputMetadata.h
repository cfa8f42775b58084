// InputMetadata and its builder: what the op-stream builder learns about the
// input on the way and hands to the output writer: the blank-line wish
// before each token index that has one, and the regions of token indexes
// that partial formatting replaces whole. The builder merges a later wish
// into an earlier one for the same token and joins regions that overlap or
// share an endpoint; the metadata is the frozen result.
#pragma once

#include <map>
#include <optional>

#include "base/RangeSet.h"
#include "layout/io/Tok.h"
#include "layout/ops/BlankLineWanted.h"

namespace zd {

class InputMetadata {
 public:
  InputMetadata() = default;
  InputMetadata(std::map<int, BlankLineWanted> blankLines, RangeSet partialFormatRanges)
      : blankLines_(std::move(blankLines)), partialFormatRanges_(std::move(partialFormatRanges)) {}

  // Token index to the wish about the blank line before it.
  const std::map<int, BlankLineWanted>& blankLines() const { return blankLines_; }
  // Closed ranges of token indexes.
  const RangeSet& partialFormatRanges() const { return partialFormatRanges_; }

  friend bool operator==(const InputMetadata&, const InputMetadata&) = default;
  int32_t hashCode() const;
  // "InputMetadata[blankLines={3=SimpleBlankLine{...}}, partialFormatRanges=[[0..4]]]".
  String toString() const;

 private:
  std::map<int, BlankLineWanted> blankLines_;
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
  // A copy; the builder stays usable.
  InputMetadata build() const { return InputMetadata(blankLines_, partialFormatRanges_); }

 private:
  std::map<int, BlankLineWanted> blankLines_;
  RangeSet partialFormatRanges_;
};

}  // namespace zd
