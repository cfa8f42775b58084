// PlainRun (the doc): a run of input tokens written as they stand, nothing
// between them, as one leaf. A ranged layout translates a member far from
// its ranges as its tokens alone (OpsBuilder::plainTokens), which the
// layout leaves out whole: all it reads of it there is its range of toks
// and its width, and the writer records its first and last tok. A level
// of one token doc per token gave the same answers at a doc (and an op, a
// place in the builder's lists, a walk of the link marking) per token.
//
// Only a run without comments between its tokens is one: those would be
// docs of their own inside it. Its range runs from the first token's tok
// to the last one's, its width is the sum of its tokens' (a text block
// measured by its opening delimiter, as a token doc is), and it lays out
// and writes as the level of its token docs on one line would. The width
// is summed when first asked for: a ranged layout that leaves the run out
// sums its tokens only as far as a line has room (RangedLayout).
#pragma once

#include <cstdint>
#include <span>

#include "base/Arena.h"
#include "layout/doc/Doc.h"
#include "layout/io/Tok.h"

namespace zd::doc {

class PlainRun final : public Doc, public HasUniqueId {
 public:
  // The tokens must be contiguous among the input's tokens, at least one.
  // With holdsLeadingComments, the run stands for the comments before its
  // first token too (see holdsLeadingComments()).
  explicit PlainRun(std::span<const zd::Token> tokens, bool holdsLeadingComments = false);

  static PlainRun* make(Arena& arena, std::span<const zd::Token> tokens, bool holdsLeadingComments = false) {
    return arena.make<PlainRun>(tokens, holdsLeadingComments);
  }

  const zd::Token& first() const { return first_[0]; }
  const zd::Token& last() const { return first_[count_ - 1]; }
  std::span<const zd::Token> tokens() const { return {first_, count_}; }
  // Whether the run stands for the comments before its first token as
  // well, which then have no docs of their own: its range starts at the
  // first of them, its width is its tokens' alone. Only a member that a
  // ranged layout leaves out has them (OpsBuilder::plainTokens): the
  // comments stand on lines of their own between the forced break before
  // the member and the one before its first token, splits the layout would
  // leave out with it; and only such a run is written, as one line.
  bool holdsLeadingComments() const { return ownByte0() != 0; }

  State computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                      ExplorationNode& observer) override;
  void add(DocBuilder& builder) override;
  void write(const State& state, Output& output) override;
  void appendFlat(String& out) const override;
  // "PlainRun{first=..., last=...}".
  String toString() const override;

 protected:
  Range computeRange() const override;
  float computeWidth() const override;

 private:
  const zd::Token* first_;
  size_t count_;
  int rangeStart_;
};

}  // namespace zd::doc
