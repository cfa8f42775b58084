/*
 * Stores the outcome of a level's layout relative to the state it began from, and rebuilds that
 * outcome on another state. Level::computeBreaks calls apply when the entry holds a delta;
 * otherwise it lays the level out and hands the result to record. The two share the sliced flag:
 * record may leave whole maps in the delta, which the first apply cuts down to the level's id
 * intervals.
 */
#include "layout/doc/LayoutMemo.h"

#include "layout/doc/Break.h"
#include "layout/doc/Comment.h"
#include "layout/doc/Level.h"

namespace zd::doc {

namespace {

template <typename K, typename V>
bool hasKeysIn(const PersistentMap<K, V>& map, const IdSpan& span) {
  return map.hasKeysIn(span.lo, span.hi);
}

// The decisions result holds for the docs inside level (the level's own
// entry excluded), doc by doc.
void collect(const Level& level, const State& result, LayoutMemo::Delta& delta) {
  for (Doc* doc : level.getDocs()) {
    switch (doc->opKind()) {
      case OpKind::BREAK: {
        auto* brk = static_cast<const Break*>(doc);
        // A break without an entry in result is skipped, so a replay sets nothing for it.
        if (const BreakState* s = result.breakStates().get(brk)) delta.breakStates = delta.breakStates.set(brk, *s);
        break;
      }
      case OpKind::COMMENT: {
        auto* comment = static_cast<const Comment*>(doc);
        if (const TokState* s = result.tokStates().get(comment)) delta.tokStates = delta.tokStates.set(comment, *s);
        break;
      }
      case OpKind::LEVEL: {
        auto* inner = static_cast<const Level*>(doc);
        // A level laid out on one line decides nothing inside it.
        if (result.isOneLine(inner)) {
          delta.levelStates = delta.levelStates.set(inner, LevelState{true});
        } else {
          collect(*inner, result, delta);
        }
        break;
      }
      default:
        break;
    }
  }
}

// into with the entries of part (all with ids in span) set.
template <typename K, typename V>
PersistentMap<K, V> withEntries(const PersistentMap<K, V>& into, const PersistentMap<K, V>& part, const IdSpan& span) {
  if (part.isEmpty()) return into;
  // With no key of into in the interval, part goes in as one slice; otherwise its entries are set
  // singly, so that those of other docs in the interval survive.
  if (!hasKeysIn(into, span)) return into.withSlice(part, span.lo);
  PersistentMap<K, V> result = into;
  part.forEach([&result](const K* key, const V& value) { result = result.set(key, value); });
  return result;
}

}  // namespace

void LayoutMemo::record(Entry& entry, const State& incoming, const State& result, const Level& level) {
  if (!entry.seen) {
    entry.seen = true;
    return;
  }
  if (entry.delta) return;
  auto delta = std::make_unique<Delta>();
  delta->column = result.column();
  // Lines are kept as a difference, the column as it is: from 10 lines to 13 stores 3, and a
  // replay from 40 lines ends at 43.
  delta->addedLines = result.numLines() - incoming.numLines();
  delta->breakTagsTaken = result.breakTagsTaken();
  const InnerIds& ids = level.innerIds();
  // All three maps must be clear of the intervals, since an entry already in incoming could
  // otherwise pass for a decision made inside the level.
  if (!hasKeysIn(incoming.breakStates(), ids.breaks) && !hasKeysIn(incoming.levelStates(), ids.levels) &&
      !hasKeysIn(incoming.tokStates(), ids.comments)) {
    // Every entry of result in the intervals was made inside the level.
    delta->breakStates = result.breakStates();
    delta->levelStates = result.levelStates();
    delta->tokStates = result.tokStates();
  } else {
    collect(level, result, *delta);
    delta->sliced = true;
  }
  entry.delta = std::move(delta);
}

State LayoutMemo::apply(const State& incoming, Delta& delta, const Level& level) {
  const InnerIds& ids = level.innerIds();
  if (!delta.sliced) {
    // Cut in place, which is why delta is not const; later replays find sliced set and reuse the
    // smaller maps.
    delta.breakStates = delta.breakStates.slice(ids.breaks.lo, ids.breaks.hi);
    delta.levelStates = delta.levelStates.slice(ids.levels.lo, ids.levels.hi);
    delta.tokStates = delta.tokStates.slice(ids.comments.lo, ids.comments.hi);
    delta.sliced = true;
  }
  return State::Builder()
      .from(incoming)
      .column(delta.column)
      .numLines(incoming.numLines() + delta.addedLines)
      .breakTagsTaken(delta.breakTagsTaken)
      .breakStates(withEntries(incoming.breakStates(), delta.breakStates, ids.breaks))
      .levelStates(withEntries(incoming.levelStates(), delta.levelStates, ids.levels))
      .tokStates(withEntries(incoming.tokStates(), delta.tokStates, ids.comments))
      .build();
}

// Entries seen only once hold no delta and are not counted.
size_t LayoutMemo::storedCount() const {
  size_t n = 0;
  for (const auto& [key, entry] : entries_) n += entry.delta ? 1 : 0;
  return n;
}

}  // namespace zd::doc
