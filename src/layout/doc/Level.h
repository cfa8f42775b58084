// Level: an inner node of the document tree, the docs opened by one open op.
// Laying a level out is the heart of the line-breaking search: it first asks
// whether all its contents fit on the rest of the line (then nothing inside
// it breaks); otherwise it breaks by its open op's break behaviour, either
// normally (its breaks taken left to right by their fill modes) or by a
// strategy that keeps most of the level on the current line and breaks only
// an inner level (the last-level and inline strategies). Everything that
// depends only on the docs and that the search asks for (widths, the split
// at breaks, the maximum depth) is computed once and cached; failed last-level attempts
// are memoised by their layout inputs. Every attempt other than the plain
// one-line fit is reported to the observer.
//
// The fitting and normal breaking live in Level.cpp, the strategies in
// LevelStrategies.cpp. Levels are made by the document builder in the task's
// arena. Recursion follows the nesting of levels; the docs of one level are
// walked in loops.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "base/Arena.h"
#include "layout/doc/Doc.h"
#include "layout/doc/EndBound.h"
#include "layout/doc/LastLevelAttempt.h"
#include "layout/doc/LayoutMemo.h"
#include "layout/doc/Obs.h"
#include "layout/ops/OpenOp.h"

namespace zd::doc {

class Break;
class RangedLayout;

// A level's docs cut at its own breaks: split i lies before break i and
// split i + 1 after it, so there is one split more than breaks. Held in one
// list in the arena: each split carries its width and the break before it.
struct SplitsBreaks {
  struct Split {
    // A view into the docs that were split.
    std::span<Doc* const> docs;
    // The break before the split; null for the first.
    Break* before = nullptr;
    // The width of the docs, summed once; it and the flag share a word.
    float width = 0.0f;
    // Whether the split fits on a line exactly when its width has room
    // (Level::fitsByWidth).
    bool fitsByWidth = false;
  };
  static_assert(sizeof(Split) == 32);
  std::span<const Split> splits;

  size_t breakCount() const { return splits.size() - 1; }
  // Break i, the one between split i and split i + 1.
  Break* breakAt(size_t i) const { return splits[i + 1].before; }

  friend bool operator==(const SplitsBreaks& a, const SplitsBreaks& b) {
    auto same = [](const Split& x, const Split& y) {
      return std::ranges::equal(x.docs, y.docs) && x.before == y.before;
    };
    return std::ranges::equal(a.splits, b.splits, same);
  }
  // "SplitsBreaks[splits=[...], breaks=[...]]".
  String toString() const;
};

class Level final : public Doc, public HasUniqueId {
 public:
  // The level keeps its caches in the arena its open op was made in,
  // which must outlive it. room: how many docs the level's own list after
  // it holds (make).
  explicit Level(const OpenOp* openOp, uint32_t room = 0) : Doc(OpKind::LEVEL), home_{openOp}, capacity_(room) {
    if (!openOp) [[unlikely]]
      throwNullOpenOp();
  }

  // A level with room for `room` docs right after it, in the same block of
  // the arena: the document builder counts each level's docs before it
  // makes the level, so nearly every list sits there at its size, and the
  // level needs no pointer to it. A level filled past its room moves its
  // docs to a block that its search caches point at.
  // Inline: the document builder makes a level for every few ops.
  static Level* make(Arena& arena, const OpenOp* openOp, size_t room = 0) {
    // One block of Doc*: the level in its first words, its docs after it.
    // Levels own nothing (Doc.h), so the arena needs no destructor for them.
    constexpr size_t kLevelWords = sizeof(Level) / sizeof(Doc*);
    Doc** block = arena.allocateArray<Doc*>(kLevelWords + room);
    return new (block) Level(openOp, static_cast<uint32_t>(room));
  }

  // Appends a doc; only the document builder calls it, before the search.
  void add(Doc* doc) {
    if (size_ == capacity_) grow(size_ + 1);
    docsData()[size_++] = doc;
  }
  // Makes room for n docs in all, in the arena; only before the first add.
  void reserve(Arena&, size_t n) {
    if (size_ == 0 && n > capacity_) grow(n);
  }

  std::span<Doc* const> getDocs() const { return {docsData(), size_}; }
  const OpenOp* openOp() const { return hasCaches() ? home_.caches->openOp : home_.openOp; }
  const Indent* getPlusIndent() const { return openOp()->plusIndent(); }
  BreakBehaviour getBreakBehaviour() const { return openOp()->breakBehaviour(); }
  LastLevelBreakability getBreakabilityIfLastLevel() const { return openOp()->breakabilityIfLastLevel(); }
  PartialInlineability partialInlineability() const { return openOp()->partialInlineability(); }
  std::optional<int> getColumnLimitBeforeLastBreak() const { return openOp()->columnLimitBeforeLastBreak(); }
  std::optional<StringView> getDebugName() const { return openOp()->debugName(); }
  Complexity complexity() const { return openOp()->complexity(); }
  // How deeply breaks nest below this level. Kept with the search caches,
  // which it makes: the search asks this of the levels it breaks.
  int getMaxDepth() const;

  // Lays the level out: as one line when it fits, else by its break behaviour.
  State computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                      ExplorationNode& explorationNode) override;
  // Levels enter the tree through open and close; this is an internal error.
  void add(DocBuilder& builder) override;
  // As one text when the state has it on one line, else doc by doc.
  void write(const State& state, Output& output) override;
  // "Level{debugName=..., plusIndent=..., breakBehaviour=..., breakabilityIfLastLevel=...}".
  String toString() const override;

  // The float32 sum of the docs' widths, left to right.
  static float getWidth(std::span<Doc* const> docs);
  using Doc::getWidth;
  // b when a is empty, a when b is empty, else the span of both.
  static Range unionOf(const Range& a, const Range& b);
  // The splits view docs, which must outlive them; their list is in arena.
  static SplitsBreaks splitByBreaks(Arena& arena, std::span<Doc* const> docs);
  const SplitsBreaks& splitsBreaks() const;

  // The column after docs when they all fit on the current line under this
  // level's rules (inner levels by their own), or nothing.
  std::optional<int> tryToFitOnOneLine(int maxWidth, const State& state, std::span<Doc* const> docs) const;
  // Each doc of split laid out in turn, on state in place.
  static void computeSplit(CommentsHelper& commentsHelper, int maxWidth, std::span<Doc* const> split, State& state,
                           ExplorationNode& explorationNode);
  // Each doc of split laid out in turn by layOut(doc, state), on state in
  // place (the caller moves it along, so no state is passed in or out and
  // moved on each call), except that a
  // token only moves the column on by its width (Token::computeBreaks; the
  // width is its length, exact in float32 below kExactWidthLimit), so a run
  // of tokens makes one state rather than one each. A template, so that the
  // caller's way of laying out a doc is inlined into the search's hottest
  // loop.
  template <typename LayOut>
  static void layOutSplit(std::span<Doc* const> split, State& state, LayOut&& layOut);
  // Widths and columns below this are whole numbers exactly in float32.
  static constexpr int kExactWidthLimit = 1 << 24;
  // The direct docs that are levels and do not start EMPTY, in order.
  std::span<Level* const> getNonEmptyInnerLevels() const;
  // The ids of the breaks, levels and comments inside this level.
  const InnerIds& innerIds() const;
  // What bounds the column at which a layout of this level ends.
  const EndBound& endBound() const;
  // Whether the level fits on a line exactly when its width has room: no
  // column limit before a break of its own, and inside it only whole,
  // non-negative widths and levels that fit by width too. Such a fit is
  // decided without walking the docs, which the search asks very often.
  bool fitsByWidth() const;
  // Whether this level or one inside it holds a comment measured by its first word.
  bool hasCommentByFirstWord() const;
  static int computeMaxDepth(std::span<Doc* const> docs);

  // Normal breaking, explored but not accepted.
  Exploration breakNormally(const State& state, const LevelNode& levelNode, CommentsHelper& commentsHelper,
                            int maxWidth);
  State computeBroken(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                      ExplorationNode& explorationNode);
  // The break before the split, then the split, laid out on state in
  // place (the caller moves it along from split to split); its levels laid
  // out by ranged when given (RangedLayout).
  void computeBreakAndSplit(CommentsHelper& commentsHelper, int maxWidth, State& state,
                            const SplitsBreaks::Split& split, ExplorationNode& explorationNode,
                            RangedLayout* ranged = nullptr);

  // The last-level and inline strategies (LevelStrategies.cpp).
  std::optional<State> tryBreakLastLevel(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                                         ExplorationNode& explorationNode, bool isSimpleInliningSoFar);
  std::optional<State> tryInlineSuffix(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                                       ExplorationNode& explorationNode, bool isSimpleInliningSoFar);
  std::optional<State> tryBreakInnerLevel(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                                          ExplorationNode& explorationNode, Level* innerLevel,
                                          bool isSimpleInliningSoFar);
  static std::optional<State> tryBreakInnerLevel_acceptInlineChain(CommentsHelper& commentsHelper, int maxWidth,
                                                                   ExplorationNode& explorationNode, Level* innerLevel,
                                                                   const State& state);
  static std::optional<State> tryBreakInnerLevel_checkInner(CommentsHelper& commentsHelper, int maxWidth,
                                                            ExplorationNode& explorationNode, Level* innerLevel,
                                                            bool isSimpleInlining, const State& state);
  std::optional<State> handle_breakOnlyIfInnerLevelsThenFitOnOneLine(CommentsHelper& commentsHelper, int maxWidth,
                                                                     const State& state, const State& brokenState,
                                                                     bool keepIndentWhenInlined,
                                                                     ExplorationNode& explorationNode);
  std::optional<State> tryInlinePrefixOntoCurrentLine(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                                                      bool keepIndentWhenInlined, ExplorationNode& explorationNode);
  static State tryToLayOutLevelOnOneLine(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                                         const SplitsBreaks& splitsBreaks, ExplorationNode& explorationNode);

  void appendFlat(String& out) const override;

  // How many attempts the memo holds (for tests).
  size_t failedAttemptCount() const { return heldMemos() ? heldMemos()->failedAttempts.size() : 0; }
  // How many layouts this level can replay (for tests).
  size_t replayableLayoutCount() const { return heldMemos() ? heldMemos()->layoutMemo.storedCount() : 0; }

 protected:
  Range computeRange() const override;
  float computeWidth() const override;

 private:
  class BreakImpl;

  [[noreturn, gnu::cold]] static void throwNullOpenOp();

  // The memos hold states, which share reference-counted nodes: the arena
  // destroys them, and makes them only for the levels that remember. They
  // are the arena's caches, which the formatter empties once the search is
  // over (Arena::resetCaches): a memo found empty is worked out anew.
  struct Memos {
    std::unordered_set<LastLevelAttempt, LastLevelAttempt::Hash> failedAttempts;
    LayoutMemo layoutMemo;
  };
  // What the search works out about a level when it breaks it, each part
  // when first asked for: few levels get this far, so these parts are made
  // apart from the SearchCaches that many more levels have.
  // The memos belong here too: only a level the search breaks remembers.
  struct BreakCaches {
    SplitsBreaks splitsBreaks;
    std::span<Level* const> nonEmptyInnerLevels;
    InnerIds innerIds;
    Memos* memos = nullptr;
    // The docs of a level filled past the room after it (Level::make).
    Doc** movedDocs = nullptr;
  };
  static_assert(sizeof(BreakCaches) == 96);
  // What the search works out about a level when it looks inside it, each
  // part when first asked for. Made in the arena for the levels the search
  // looks into; most levels are laid out on one line and never need it.
  // Of the levels that have it, most are only inner levels whose end the
  // search bounds (EndBound::of asks it of every level inside the one it
  // bounds) and keep only the bound and the depth, so the parts for
  // breaking are made apart (BreakCaches), for the few levels that need
  // them.
  // The open op moves here from the level when the caches are made: the
  // level keeps one or the other, and the arena is the open op's.
  // The bits of `found` tell which parts are: an optional's flag had
  // padded each part by a word.
  struct SearchCaches {
    explicit SearchCaches(const OpenOp* openOp) : openOp(openOp) {}
    Arena& arena() const { return openOp->arena(); }
    BreakCaches& breaking() {
      if (!breakCaches) breakCaches = arena().make<BreakCaches>();
      return *breakCaches;
    }

    static constexpr uint8_t kSplitsBreaks = 1;
    static constexpr uint8_t kNonEmptyInnerLevels = 2;
    static constexpr uint8_t kInnerIds = 4;
    static constexpr uint8_t kEndBound = 8;

    const OpenOp* const openOp;
    EndBound endBound;
    BreakCaches* breakCaches = nullptr;
    // -1 until found.
    int maxDepth = -1;
    uint8_t found = 0;
  };
  static_assert(sizeof(SearchCaches) == 40);

  // The bits of Doc's first own byte: flags found with the width.
  static constexpr uint8_t kFitsByWidth = 1;
  static constexpr uint8_t kHasCommentByFirstWord = 2;
  // The bits of Doc's second own byte: whether home_ holds the caches, and
  // whether the docs moved out of the room after the level to the caches'
  // movedDocs (in its BreakCaches).
  static constexpr uint8_t kHasCaches = 1;
  static constexpr uint8_t kDocsMoved = 2;
  bool hasCaches() const { return (ownByte1() & kHasCaches) != 0; }
  // The docs: in the room after the level unless they moved.
  Doc** docsData() const {
    if (ownByte1() & kDocsMoved) [[unlikely]]
      return home_.caches->breakCaches->movedDocs;
    // The level was placed at the start of a block of Doc* (make).
    return reinterpret_cast<Doc**>(const_cast<Level*>(this) + 1);
  }
  std::span<Doc* const> docs() const { return getDocs(); }
  // Moves the docs to a block for at least n, twice as large as the room.
  void grow(size_t n);
  SearchCaches& caches() const;
  Memos& memos();
  // The memos, if the level has made them.
  const Memos* heldMemos() const {
    return hasCaches() && home_.caches->breakCaches ? home_.caches->breakCaches->memos : nullptr;
  }
  // The depth of an inner level: cached when it has its search caches,
  // else found afresh (the asking level keeps the total).
  int innerMaxDepth() const;

  // tryToFitOnOneLine from a column; knownWidth is the docs' total width when known (NaN otherwise),
  // and byWidth tells that the docs fit exactly when that width has room.
  std::optional<int> fitColumn(int maxWidth, int column, std::span<Doc* const> docs, float knownWidth,
                               bool byWidth = false) const;
  // tryToLayOutLevelOnOneLine over a doc list that still holds its breaks.
  static State layOutOnOneLine(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                               std::span<Doc* const> docs, ExplorationNode& explorationNode);
  // Searches the layout of a level that does not fit as it stands.
  State computeBrokenLayout(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                            ExplorationNode& explorationNode, bool fitsWithComments);
  // Widens [lower, upper) by the ranges of the docs and of the docs inside
  // their levels.
  static void widenByRanges(std::span<Doc* const> docs, int& lower, int& upper);
  // The position of a direct doc, searched from the end.
  size_t indexOf(const Doc* doc) const;

  // Whether the level fits by width and holds a comment measured by its
  // first word, found with the width, are bits of Doc's first own byte.
  // The range is not kept: only a level written on one line asks for it,
  // and the walk that finds it is no longer than the one that writes the
  // level's text.
  // Docs own nothing (Doc.h): everything below is in the arena. The open
  // op until the search first looks inside the level, then the caches,
  // which keep it: a file makes a level for every other token or so, and
  // the search looks into few of them. The arena for the caches is the
  // open op's, which the level need not keep too.
  mutable union {
    const OpenOp* openOp;
    SearchCaches* caches;
  } home_;
  // The docs and the room for them (after the level, or where they moved).
  // A level holds fewer than 2^32 docs.
  uint32_t size_ = 0;
  uint32_t capacity_;
};

// A file makes a level for every token or so.
static_assert(sizeof(Level) == 40);
static_assert(sizeof(Level) % sizeof(Doc*) == 0 && alignof(Level) <= alignof(Doc*));

template <typename LayOut>
void Level::layOutSplit(std::span<Doc* const> split, State& state, LayOut&& layOut) {
  State& s = state;
  int advance = 0;
  for (Doc* doc : split) {
    if (doc->opKind() == OpKind::TOKEN && doc->getWidth() < kExactWidthLimit) {
      advance += static_cast<int>(doc->getWidth());
      continue;
    }
    if (advance != 0) s.setColumn(s.column() + advance);
    advance = 0;
    s = layOut(doc, s);
  }
  if (advance != 0) s.setColumn(s.column() + advance);
}

}  // namespace zd::doc
