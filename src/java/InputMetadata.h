// InputMetadata: what the op-stream builder learned about the input while
// the translator walked it, handed on to the output writer: the blank-line
// wish before each token index that has one, and the token ranges that
// partial formatting must widen a requested range to. InputMetadataBuilder
// collects them; build() freezes a copy.
#pragma once

#include <map>
#include <optional>

#include "core/BlankLineWanted.h"
#include "core/RangeSet.h"
#include "core/Text.h"
#include "core/Tok.h"

namespace zd {

class InputMetadata {
 public:
  InputMetadata() = default;
  InputMetadata(std::map<int, BlankLineWanted> blankLines, RangeSet partialFormatRanges)
      : blankLines_(std::move(blankLines)), partialFormatRanges_(std::move(partialFormatRanges)) {}

  const std::map<int, BlankLineWanted>& blankLines() const { return blankLines_; }
  const RangeSet& partialFormatRanges() const { return partialFormatRanges_; }

  friend bool operator==(const InputMetadata&, const InputMetadata&) = default;
  // "InputMetadata[blankLines={...}, partialFormatRanges=[...]]".
  String toString() const;

 private:
  std::map<int, BlankLineWanted> blankLines_;
  RangeSet partialFormatRanges_;
};

class InputMetadataBuilder {
 public:
  // Records the wish before token k, merged into an earlier wish for k.
  void blankLine(int k, const BlankLineWanted& wanted);
  // Adds the closed range from the start token's first numbered tok to the
  // end token's last numbered tok (their comments included); ranges that
  // overlap or share an endpoint merge.
  void markForPartialFormat(const Token& start, const Token& end);
  // The recorded region holding token index k.
  std::optional<Range> regionContaining(int k) const { return partialFormatRanges_.rangeContaining(k); }

  InputMetadata build() const { return InputMetadata(blankLines_, partialFormatRanges_); }

 private:
  std::map<int, BlankLineWanted> blankLines_;
  RangeSet partialFormatRanges_;
};

}  // namespace zd
