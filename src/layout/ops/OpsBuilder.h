// OpsBuilder: the one object through which the syntax-tree translator
// produces the op stream of a compilation unit. It keeps the emitted tokens
// in step with the input tokens (every token op must be the next input
// token, none may be skipped), records blank-line wishes and the regions
// that partial formatting treats as whole, and answers a few questions about
// the source as written. build() then places the input's comments into the
// stream and returns the ops with the input metadata.
//
// Ops and docs are made in the arena of the formatting task, which the
// builder is given and which must outlive every op it hands out. A failure
// to stay in step is a FormattingError at the furthest position synced to
// (kept inside the text).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "base/Arena.h"
#include "base/Range.h"
#include "base/RangeSet.h"
#include "layout/doc/Break.h"
#include "layout/doc/BreakTag.h"
#include "layout/doc/FillMode.h"
#include "layout/doc/Token.h"
#include "layout/io/Input.h"
#include "layout/ops/BlankLineWanted.h"
#include "layout/ops/BreakBehaviour.h"
#include "layout/ops/Indent.h"
#include "layout/ops/InputMetadata.h"
#include "layout/ops/Op.h"
#include "layout/ops/OpList.h"
#include "layout/ops/OpenOp.h"
#include "layout/ops/RecentOpens.h"

namespace zd {

namespace doc {
class Comment;
}  // namespace doc

class OpsBuilder {
 public:
  using BlankLineWanted = zd::BlankLineWanted;
  class CommentFence;

  // The op stream with comments placed, and what the output writer needs.
  struct OpsOutput {
    OpList ops;
    InputMetadata inputMetadata;
    // The indexes in ops of the comment docs, ascending: the layout asks
    // which comments wrap, and a file has far fewer comments than ops.
    std::vector<size_t> commentIndexes;

    friend bool operator==(const OpsOutput&, const OpsOutput&) = default;
    // "OpsOutput[ops=[...], inputMetadata=InputMetadata[...]]".
    String toString() const;
  };

  OpsBuilder(const Input& input, Arena& arena);

  Arena& arena() const { return arena_; }
  const Input& input() const { return input_; }
  int depth() const { return depth_; }
  // A diagnostic at the current input position.
  FormatterDiagnostic diagnostic(String message) const;

  // Adding ops.
  void add(Op* op) {
    if (op->isOpenOp()) {
      ++depth_;
    } else if (op->isCloseOp()) {
      if (depth_ == 0) failCloseWithoutOpen();
      --depth_;
    } else if (op->isToken()) {
      // A token op from outside need not be the next input token's.
      tokenOpsInStep_ = false;
    }
    ops_.push_back(op);
  }
  void addAll(std::span<Op* const> ops);
  void open(const Indent* plusIndent);
  void open(StringView debugName, const Indent* plusIndent);
  void open(const Indent* plusIndent, BreakBehaviour breakBehaviour, LastLevelBreakability breakabilityIfLastLevel);
  void open(OpenOp* openOp);
  // Opens with an op equal to the one openOp builds: one built before when
  // the builder still has it at hand, else one built now.
  void open(const OpenOp::Builder& openOp);
  // Inline, like add: the translator closes a level for every other token.
  void close() {
    if (depth_ == 0) failCloseWithoutOpen();
    --depth_;
    ops_.push_back(&CloseOp::CLOSE);
  }
  void fenceComments();
  // A space has no state of its own (its caches are filled when it is
  // made), so every space of the stream is the one instance.
  void space() { ops_.push_back(space_); }
  void breakOp() { breakOp(doc::FillMode::UNIFIED, StringView(), Indent::ZERO, nullptr); }
  void breakOp(StringView flat) { breakOp(doc::FillMode::UNIFIED, flat, Indent::ZERO, nullptr); }
  void breakToFill() { breakOp(doc::FillMode::INDEPENDENT, StringView(), Indent::ZERO, nullptr); }
  void breakToFill(StringView flat) { breakOp(doc::FillMode::INDEPENDENT, flat, Indent::ZERO, nullptr); }
  void forcedBreak() { breakOp(doc::FillMode::FORCED, StringView(), Indent::ZERO, nullptr); }
  void breakOp(doc::FillMode fillMode, StringView flat, const Indent* plusIndent) {
    breakOp(fillMode, flat, plusIndent, nullptr);
  }
  void breakOp(doc::FillMode fillMode, StringView flat, const Indent* plusIndent, const doc::BreakTag* optionalTag);
  void breakOp(doc::Break* b);

  // Tokens. Inline, with only the path of a token that is the next one:
  // the translator emits every token through here.
  void token(StringView token, doc::Token::RealOrImaginary realOrImaginary, const Indent* plusIndentCommentsBefore,
             const Indent* breakAndIndentTrailingComment) {
    if (static_cast<size_t>(tokenI_) < tokens_.size() && sameToken(tokens_[tokenI_].getTok().getSourceText(), token)) {
      noteTokenOp();
      const Token& next = tokens_[tokenI_++];
      // A token doc is neither an open nor a close op.
      ops_.push_back(doc::Token::make(arena_, next, doc::Token::RealOrImaginary::REAL, plusIndentCommentsBefore,
                                      breakAndIndentTrailingComment));
    } else if (realOrImaginary == doc::Token::RealOrImaginary::REAL) {
      failExpectedToken(token);
    }
  }
  // One token per character.
  void op(StringView op);
  void guessToken(StringView token);
  // The source text of the next input token (skip further ones), or nothing.
  // Inline: the translator peeks at most tokens, for modifiers above all.
  std::optional<StringView> peekToken(int skip = 0) const {
    const int64_t i = static_cast<int64_t>(tokenI_) + skip;
    if (i < 0 || i >= static_cast<int64_t>(tokens_.size())) return std::nullopt;
    return tokens_[i].getTok().getSourceText();
  }

  // Staying in step with the input.
  void sync(int inputPosition);
  void drain();
  void checkClosed(int k);

  // Metadata for the output.
  void blankLineWanted(const BlankLineWanted& wanted);
  void markForPartialFormat();

  // Plain members, for a ranged layout: a member whose tokens stand away
  // from the given token ranges may be emitted as one level of its tokens
  // alone, which the layout leaves out as it would leave out the member's
  // own ops (the caller checks that it did, else translates again). Null
  // (the default) emits every member in full, as does inFull, when given,
  // every member whose toks it meets.
  void plainAwayFrom(const RangeSet* tokenRanges, const RangeSet* inFull = nullptr) {
    plainAwayFrom_ = tokenRanges;
    inFull_ = inFull;
  }
  // Whether the tokens from the next one to endPosition (a tree's end) may
  // go plain: at least one, and no range within two tokens of the span
  // from awayFrom to awayTo (character positions around the tokens).
  bool mayGoPlain(int endPosition, int awayFrom, int awayTo) const;
  // Emits those tokens as they stand, nothing between them: one plain run
  // (doc::PlainRun) where they have comments only before the first and
  // after the last, a level of runs cut where comments stand between
  // them, or one level of their token docs where a marker comment does.
  void plainTokens(int endPosition);
  // The tok ranges of the plain members, in order.
  const std::vector<Range>& plainToks() const { return plainToks_; }

  // Questions about the source.
  bool mostRecentTokenFollowedByNewline() const;
  int actualSize(int position, int length) const;
  // The 0-based column at which the token covering the position starts in
  // effect: that of the first comment before it on its line, else its own.
  int actualColumn(int position) const;
  // Whether no line ends between the two positions, from at or before to:
  // a look at the text between them, for the questions whose answer
  // follows from that.
  bool onOneLine(int from, int to) const;
  // Whether the input token whose span covers the position (the input's
  // tokenAt) is there and has the text: looked for among the tokens near
  // the next one where that settles it.
  bool tokenAtHasText(int position, StringView text) const;

  // Places the comments and returns the final op stream; called once, after
  // drain(). The builder's own op list is freed: the stream returned is the only one.
  OpsOutput build();

  // The index blank-line wishes of a token are keyed by: its first leading
  // comment, else its own tok.
  static int getI(const Token& token);
  // The tokens among the first `count` that may have a comment beside them,
  // in rising order: every one that has one, and few others. An input
  // numbers its tokens and comments in one sequence, and each comment
  // stands beside the token before it or the one after, so a run of tokens
  // whose numbers are consecutive has no comment between its first and last.
  static std::vector<uint32_t> tokensBesideComments(const std::vector<Token>& tokens, size_t count);
  // A "//" comment that holds "$NON-NLS".
  static bool isNonNlsComment(const Tok& tok);
  // A comment doc for tok, followed by a forced break unless it is a "/*" comment.
  std::vector<Op*> makeComment(const Tok& tok, bool trailing);

  // "OpsBuilder{input=..., ops=[...], tokenI=..., inputPosition=...}".
  String toString() const;

 private:
  // Per marker of a marker comment after token, the token index of the
  // string literal on the token's line that it refers to, or -1.
  std::vector<int> nonNlsLiterals(const Token& token, const Tok& comment,
                                  const std::vector<const Token*>& tokenByTokIndex,
                                  const std::unordered_map<const Token*, int>& tokenOpIndex) const;

  [[noreturn]] static void failCloseWithoutOpen();
  // The failure of a real token that is not the next one, apart from the
  // path every token takes.
  [[noreturn, gnu::noinline, gnu::cold]] void failExpectedToken(StringView token) const;
  // Whether a token's text is the expected one, unit by unit: tokens are a
  // few units long, too short for memcmp to pay, and the library's
  // comparison of UTF-16 views orders them, at twice the cost.
  static bool sameToken(StringView a, StringView b) {
    if (a.size() != b.size()) return false;
    // Names come as views of the source text itself: the same units.
    if (a.data() == b.data()) return true;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  // The token whose own tok holds the position, looked for from the next
  // token to emit, near which the translator asks, or from the token last
  // looked for when that is nearer (a row of items is asked about in
  // order); null when the position lies in spaces, a comment or past the
  // text.
  const Token* tokenHolding(int position) const;
  // The index of the last token whose own tok starts at or before the
  // position, looked for as tokenHolding does; SIZE_MAX when there is none.
  size_t lastTokenFrom(int position) const;
  // The input token whose span covers the position: the one holding it,
  // else the input's answer; a NullValueError when there is none.
  const Token& tokenCovering(int position) const;
  // The op a builder makes, one kept already when an equal one is.
  OpenOp* openOpFor(const OpenOp::Builder& openOp);

  // Notes where the op of the next input token goes, which is about to be
  // appended, if that token may have comments beside it.
  // The tokens from first to end (an index past the last) cut into runs
  // without comments between their tokens: the index of each run's first
  // token but the first run's, ascending. False where a marker comment
  // stands among them.
  bool plainRunCuts(size_t first, size_t end, std::vector<size_t>& cuts) const;

  void noteTokenOp() {
    if (static_cast<uint32_t>(tokenI_) == besideComments_[nextBeside_]) {
      besideOps_.push_back(static_cast<uint32_t>(ops_.size()));
      ++nextBeside_;
    }
  }

  const Input& input_;
  // The input's tokens, asked for once: the builder reads them at every token.
  const std::vector<Token>& tokens_;
  Arena& arena_;
  OpList ops_;
  // build() places comments beside tokens only, and few tokens have any:
  // the tokens that may have some (tokensBesideComments, then one past the
  // last token), the next of them to be emitted, and the op indexes of
  // those emitted; and the op indexes of the tokens drain() emitted.
  std::vector<uint32_t> besideComments_;
  size_t nextBeside_ = 0;
  std::vector<uint32_t> besideOps_;
  std::vector<uint32_t> drainedOps_;
  InputMetadataBuilder inputMetadataBuilder_;
  int tokenI_ = 0;
  // The index of the token tokenHolding stopped at last (its start at or
  // before the position it was asked for).
  mutable size_t lastHeld_ = 0;
  // Whether the token ops are those of the input tokens in order, one
  // each, so that the n-th token op is the n-th token's: build() then finds
  // the few tokens with comments beside them from the input alone.
  bool tokenOpsInStep_ = true;
  // The first token drain() emitted (as an imaginary one), else -1.
  int firstDrained_ = -1;
  int inputPosition_ = -2147483647 - 1;
  int depth_ = 0;
  int lastPartialFormatBoundary_ = -1;
  // Open ops with only an indent set, one per indent, for open(plusIndent)
  // to hand out again.
  RecentOpens<const Indent*> plainOpens_;
  // The open ops built from builders, to hand out again like the plain
  // ones: a file opens thousands of levels with a few hundred distinct
  // named ops ("argList", "visitDotWithPrefix", ...), each 48 bytes of the
  // arena at the task's peak. A table of sets of four slots chosen by a
  // cheap hash, a new op taking the place of the oldest in its set: a set
  // of every op built cost more time than the bytes it saved, and a set on
  // the heap more memory than its ops. The hash reads no address, so a text
  // shares the same ops in every run; it leaves out which indent an op
  // takes beyond its kind, and the ops of one name that differ only there
  // (one conditional indent for each of many break tags) share a set. With
  // one slot a hash that read the addresses of indents and names had
  // which ops evict each other change from process to process (a large
  // file's task heap then varied by up to 4% from run to run). The builder
  // lives on the stack, so the table costs no heap.
  static constexpr size_t kOpenSetWays = 4;
  // The open ops of open(plusIndent, breakBehaviour, breakability), the
  // translator's most common shape beside the plain one, kept like the
  // plain ones and looked through before a builder is made: a table's rows
  // open two levels each, of the same two ops.
  struct ShapedOpen {
    const Indent* plusIndent = nullptr;
    BreakBehaviour breakBehaviour = BreakBehaviour::breakThisLevel();
    LastLevelBreakability breakabilityIfLastLevel = LastLevelBreakability::ABORT;
    friend bool operator==(const ShapedOpen&, const ShapedOpen&) = default;
  };
  RecentOpens<ShapedOpen> shapedOpens_;
  std::array<OpenOp*, 1024> builtOpens_{};
  // For each set, the slot the next new op of the set takes.
  std::array<uint8_t, 1024 / kOpenSetWays> nextOpenWay_{};
  const RangeSet* plainAwayFrom_ = nullptr;
  const RangeSet* inFull_ = nullptr;
  std::vector<Range> plainToks_;
  std::vector<size_t> runCuts_;  // reused from member to member
  // The one space of the stream (a doc::NonBreakingSpace), beside comments
  // and wherever the translator asks for one; its caches are filled when it
  // is made.
  Op* space_;
};

// A mark in the op stream across which a token's comments never move; build()
// drops every fence.
class OpsBuilder::CommentFence final : public Op {
 public:
  static CommentFence FENCE;

  // Fails with "build() drops comment fences".
  void add(doc::DocBuilder& builder) override;
  String toString() const override { return u"CommentFence{}"; }

 private:
  constexpr CommentFence() : Op(OpKind::COMMENT_FENCE) {}
};

}  // namespace zd
