// RangedLayout: the line-breaking search and the writing for a call that
// keeps only some output lines (partial formatting keeps the lines of the
// token ranges it was asked for, the blank lines around them and the indent
// of the line after). It lays the document out as Level::computeBreaks does
// and writes it as Level::write does, except that it leaves out the splits
// that cannot change a kept line: a split of a level broken normally on the
// path from the root, between two breaks that such a level always takes
// (forced ones, and unified ones: Level::computeBreakAndSplit takes a
// unified break of a broken level whatever the column), that holds a tok, neither
// a kept tok nor one next to a kept tok, whose break tags no doc
// outside it sets or reads, whose conditional blank lines stand inside it or
// at its ends, and whose marker comments name no literal outside it (nor any
// outside comment a literal in it).
//
// Why that is enough: such a split starts on a line of its own, after a
// break taken whatever the column, at an indent that does not depend on
// it; the break after it, taken as well, starts the next line at an indent that does
// not depend on it either, and nothing outside it reads the decisions made
// inside it. The kept lines, the lines next to them (which hold the toks
// next to kept toks) and the blank lines between (asked for when the later
// tok is written) come from docs laid out from the same states as in a full
// layout. A left-out split is written as one line that stands for its toks;
// the blank lines next to it may differ from a full layout's, but they
// touch no kept line.
//
// The splits left out are never measured: their ranges come from the walk
// that finds the links, a level that holds a forced break is known to be
// infinitely wide without summing it, and a split's room is summed only as
// far as it has some.
//
// Why only the path of normally broken levels from the root: a strategy
// compares the line counts of its attempts, which a left-out split would
// change, and is never on that path. Line counts elsewhere only move by the
// same amount in every state, and nothing else reads them.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "base/HasUniqueId.h"
#include "base/Range.h"
#include "base/RangeSet.h"
#include "layout/doc/Level.h"
#include "layout/doc/Obs.h"
#include "layout/doc/State.h"
#include "layout/io/InputOutput.h"
#include "layout/ops/InputMetadata.h"

namespace zd {
class CommentsHelper;
class Output;
}  // namespace zd

namespace zd::doc {

class Break;
class Doc;
class Level;
struct SplitsBreaks;

class RangedLayout {
 public:
  // kept: the closed-open ranges of tok indexes whose lines are kept. The
  // document and the wishes must outlive the layout.
  RangedLayout(Level& root, const BlankLineWishes& wishes, RangeSet kept);

  // The state Level::computeBreaks gives, but for the decisions inside the
  // splits left out.
  State computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                      ExplorationNode& explorationNode);
  // Writes the document in that state, each split left out as one line.
  void write(const State& state, Output& output);

  // For each split the layout left out, its toks and the toks next to
  // them: other kept toks that meet none of these would have it leave out
  // the same splits.
  const std::vector<Range>& leftOut() const { return guards_; }
  // Those of the tok ranges that the splits left out do not cover.
  RangeSet notLeftOut(const std::vector<Range>& toks) const;
  // Whether a layout that left out those splits keeps the lines of the
  // toks as a full layout would.
  static bool keeps(const std::vector<Range>& leftOut, const RangeSet& kept);

  // Level::computeSplit, the levels among the docs laid out by this layout.
  void layOutSplit(CommentsHelper& commentsHelper, int maxWidth, std::span<Doc* const> docs, State& state,
                   ExplorationNode& explorationNode);

 private:
  struct Skipped {
    const Level* level;
    size_t split;
    Range range;
  };
  // A split of a level laid out here, not yet measured.
  struct Split {
    std::span<Doc* const> docs;
    Break* before;
  };
  // The range of a level's docs, or of a split's, as Level::range() finds
  // it.
  struct Extent {
    int lower = INT_MAX;
    int upper = INT_MIN;
    void add(int lo, int hi) {
      lower = std::min(lower, lo);
      upper = std::max(upper, hi);
    }
    void add(const Extent& other) { add(other.lower, other.upper); }
    Range range() const { return lower != INT_MAX ? Range::closedOpen(lower, upper) : EMPTY_RANGE; }
  };
  // A break's place, and the range of the split before it in its level.
  struct Placed {
    int place;
    Range before;
  };

  State layOutLevel(Level& level, CommentsHelper& commentsHelper, int maxWidth, const State& state,
                    ExplorationNode& explorationNode);
  State layOutBroken(Level& level, CommentsHelper& commentsHelper, int maxWidth, const State& state,
                     ExplorationNode& explorationNode);
  // Whether split i of the level's splits may be left out; its range and
  // guard are set when it may.
  bool mayLeaveOut(const std::vector<Split>& splits, size_t i, Range& range, Range& guard) const;
  // Whether the doc is a level that holds a forced break.
  static bool holdsForcedBreak(const Doc* doc);
  // The place and split of a break that may stand next to a split left
  // out (takenBreaks_), null for another break.
  const Placed* placedOf(const Break* brk) const;
  size_t breakSlot(const Break* brk) const;
  // The split as Level::splitByBreaks makes it, for the search to lay out.
  SplitsBreaks::Split measured(std::span<Doc* const> docs, Break* before, int maxWidth) const;
  // hasRoom(maxWidth, column, w) for w the width Level::splitByBreaks
  // finds for the docs, measuring no further than needed.
  bool splitHasRoom(std::span<Doc* const> docs, int maxWidth, int column) const;
  void writeDoc(Doc* doc, const State& state, Output& output);
  // Records the places where each tag is set or read inside the level,
  // and its marker comments, in document order, and the breaks that may
  // stand next to a split left out with the ranges of the splits before
  // them. Returns the level's extent.
  Extent markLinks(const Level& level);
  // The place of a doc: twice the number of breaks before it, and one more
  // for a break itself. The docs of a split between the breaks of places
  // p and q lie strictly between them; those before and after it, at p and
  // below, at q and above. -1 for a break at no place or at two.
  int placeOf(const Break* brk) const;

  // A map from docs or tags to small values, sized once for a known number
  // of keys: open addressing over one array. The links of a layout are
  // found for thousands of breaks and tags per call, which sorting them, or
  // a map of a node per key, made a fifth of the layout's set-up.
  template <typename V>
  class PointerMap {
   public:
    // Room for count keys (at most half the slots used).
    void reset(size_t count);
    // The key's value, made from init when the key is new (added tells).
    // A new key beyond the room reset gave doubles the slots first.
    V& findOrAdd(const void* key, const V& init, bool& added);
    V* find(const void* key);
    size_t size() const { return used_; }
    const V* find(const void* key) const { return const_cast<PointerMap*>(this)->find(key); }
    template <typename F>
    void forEach(F&& f) const {
      for (const Slot& slot : slots_) {
        if (slot.key) f(slot.value);
      }
    }

   private:
    struct Slot {
      const void* key = nullptr;
      V value{};
    };
    size_t first(const void* key) const;
    void grow();
    std::vector<Slot> slots_;
    size_t used_ = 0;
    int shift_ = 64;
  };

  // Each tag's span runs from the first place that touches it to the last;
  // the lowest and highest tok index of its conditional blank lines, when
  // it has any, go with it.
  struct TagLinks {
    int from;
    int to;
    int lowKey = INT_MAX;
    int highKey = INT_MIN;
  };

  Level& root_;
  RangeSet kept_;
  // Each forced break, and each unified break before a comment, its place
  // (-1 for a break at two places) and the range of the split before it;
  // the slots of a table of their indexes.
  std::vector<std::pair<const Break*, Placed>> takenBreaks_;
  std::vector<int32_t> breakSlots_;
  int breakShift_ = 64;
  int breakCount_ = 0;
  // The span of each tag, while the links are marked. Kept per tag rather
  // than per place that touches one: a file's breaks touch tags several
  // thousand times, and a list of every touch and a map sized for it were
  // the largest part of the layout's set-up at the peak of a reflow's
  // ranged layout.
  PointerMap<TagLinks> tagLinks_;
  // Whether some tag's span holds place p.
  std::vector<uint8_t> linkedAt_;
  // The tags with conditional blank lines, by the lowest place of their
  // span: that place and the lowest and highest tok index of the wishes.
  struct Wished {
    int from;
    int lowKey;
    int highKey;
  };
  std::vector<Wished> wished_;
  // Whether some marker comment and one of its literals lie on both sides
  // of the gap before tok g.
  std::vector<uint8_t> linkedAcross_;
  std::vector<std::pair<int, int>> markerSpans_;
  std::vector<Range> guards_;
  std::vector<Skipped> skipped_;
  // The levels being laid out split by split, from the root, each with
  // whether it is among the holders yet; the levels that hold a split left
  // out (sorted for the writer).
  std::vector<std::pair<const Level*, bool>> path_;
  std::vector<const Level*> holders_;
  size_t writeCursor_ = 0;
};

}  // namespace zd::doc
