// LayoutMemo: what laying out one level decided, remembered by the layout
// inputs it started from, so that the same layout asked for again is
// replayed instead of searched again. A level's layout depends only on the
// comment rewriter, the column limit and the layout inputs of the incoming
// state (indents, column, mustBreak, the break tags taken): line counts are
// only ever compared between states that share an origin, and no state the
// search makes already holds decisions for the docs of a level it has not
// yet laid out. So the outcome can be stored as a delta (the new column, the
// lines added, the tags, and the decisions for the docs inside the level)
// and applied to any later incoming state with equal inputs.
//
// Without it, levels whose strategies lay their inner levels out twice
// (breakOnlyIfInnerLevelsThenFitOnOneLine, preferBreakingLastInnerLevel)
// take time exponential in their nesting. A delta is stored when an input is
// seen for the second time, so a level laid out once per input costs nothing
// extra. The search skips the memo when the observer records, so a debug
// record shows every attempt.
//
// Docs get their ids in the order the document is built, so the breaks,
// levels and comments inside a level usually hold an interval of ids that
// no other doc with a decision falls in. Then the decisions for the docs
// inside the level are the result's entries in those intervals. A delta
// keeps the result's maps (which share their nodes with the states the
// search keeps anyway) and cuts the slices out of them when it is first
// replayed; a replay puts the slices into the incoming state's maps. Each
// step costs O(log n), where walking the level's subtree on every store and
// replay made deep nesting take time and memory growing with its square.
// When another doc holds a decision in one of the intervals, the delta is
// collected doc by doc and replayed entry by entry, with the same outcome.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

#include "base/HasUniqueId.h"
#include "layout/doc/State.h"

namespace zd {
class CommentsHelper;
}

namespace zd::doc {

class Break;
class Comment;
class Level;

// The ids of the docs of one kind inside a level, as a closed interval;
// empty when lo > hi.
struct IdSpan {
  UniqueId lo = INT64_MAX;
  UniqueId hi = INT64_MIN;

  void add(UniqueId id) {
    lo = std::min(lo, id);
    hi = std::max(hi, id);
  }
  void add(const IdSpan& other) {
    lo = std::min(lo, other.lo);
    hi = std::max(hi, other.hi);
  }
};

// The ids of the breaks, levels and comments inside a level (the level's
// own id excluded).
struct InnerIds {
  IdSpan breaks;
  IdSpan levels;
  IdSpan comments;
};

class LayoutMemo {
 public:
  struct Key {
    const CommentsHelper* commentsHelper = nullptr;
    int maxWidth = 0;
    LayoutInputs inputs;

    friend bool operator==(const Key&, const Key&) = default;
  };

  // The decisions a layout of the level made, relative to its incoming
  // state. The maps hold the entries for the docs inside the level, all
  // with ids in the level's InnerIds; until the first replay (while
  // `sliced` is false) they are the result's whole maps.
  struct Delta {
    int column = 0;
    int addedLines = 0;
    PersistentSet<BreakTag> breakTagsTaken;
    bool sliced = false;
    PersistentMap<Break, BreakState> breakStates;
    PersistentMap<Level, LevelState> levelStates;
    PersistentMap<Comment, TokState> tokStates;
  };

  // What the memo knows of one key: whether a layout from it was seen, and
  // its delta once stored.
  struct Entry {
    bool seen = false;
    std::unique_ptr<Delta> delta;
  };

  // The entry of key, made when new. It stays in place while the memo lives.
  Entry& entry(const Key& key) { return entries_[key]; }
  // Notes in entry that laying level out from `incoming` ended in `result`;
  // stores the delta, read from the decisions for the docs inside level,
  // when the key was seen before.
  static void record(Entry& entry, const State& incoming, const State& result, const Level& level);
  // The result of the remembered layout of level applied to a new incoming
  // state.
  static State apply(const State& incoming, Delta& delta, const Level& level);

  size_t storedCount() const;

  // Room for a few keys (a level meets one or two), grown as they come.
  void reserveFew() { entries_.reserve(kFewKeys); }
  static constexpr size_t kFewKeys = 2;

 private:
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.commentsHelper) * 31 + static_cast<uint32_t>(k.maxWidth) * 17 +
             static_cast<uint32_t>(k.inputs.hashCode());
    }
  };

  std::unordered_map<Key, Entry, KeyHash> entries_;
};

}  // namespace zd::doc
