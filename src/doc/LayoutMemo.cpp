/*
 * Remembers what laying out a level decided and replays it on another incoming state. record notes
 * a key at first sight and stores a Delta at the second, find returns the stored Delta, and apply
 * builds the resulting state from it. The column and the taken break tags are stored as final
 * values, so a key must tell apart incoming states that would lead to different ones.
 */
#include "doc/LayoutMemo.h"

#include "doc/Break.h"
#include "doc/Comment.h"
#include "doc/Level.h"

namespace zd::doc {

// A key seen only once gives null just like an unknown one.
const LayoutMemo::Delta* LayoutMemo::find(const Key& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second.get();
}

namespace {

// The decisions result holds for the docs inside level (the level's own
// entry excluded).
void collect(const Level& level, const State& result, LayoutMemo::Delta& delta) {
  for (Doc* doc : level.getDocs()) {
    switch (doc->opKind()) {
      case OpKind::BREAK: {
        auto* brk = static_cast<const Break*>(doc);
        if (const BreakState* s = result.breakStates().get(brk)) delta.breakStates.emplace_back(brk, *s);
        break;
      }
      case OpKind::COMMENT: {
        auto* comment = static_cast<const Comment*>(doc);
        if (const TokState* s = result.tokStates().get(comment)) delta.tokStates.emplace_back(comment, *s);
        break;
      }
      case OpKind::LEVEL: {
        auto* inner = static_cast<const Level*>(doc);
        // A level laid out on one line decides nothing inside it.
        if (result.isOneLine(inner)) {
          delta.oneLineLevels.push_back(inner);
        } else {
          // A broken level gets no entry itself; only the decisions inside it are gathered.
          collect(*inner, result, delta);
        }
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace

void LayoutMemo::record(const Key& key, const State& incoming, const State& result, const Level& level) {
  auto [it, inserted] = entries_.try_emplace(key);
  if (inserted || it->second) return;  // first sight, or already stored
  auto delta = std::make_unique<Delta>();
  delta->column = result.column();
  // Kept as a difference so that it fits any starting line: going from 3 to 5 lines stores 2,
  // which apply turns into 12 for a state at 10.
  delta->addedLines = result.numLines() - incoming.numLines();
  delta->breakTagsTaken = result.breakTagsTaken();
  collect(level, result, *delta);
  it->second = std::move(delta);
}

// The incoming state is left as it is. The builder starts from it, so what the later calls do not
// set, such as the indent, carries over.
State LayoutMemo::apply(const State& incoming, const Delta& delta) {
  PersistentMap<Break, BreakState> breakStates = incoming.breakStates();
  for (const auto& [brk, s] : delta.breakStates) breakStates = breakStates.set(brk, s);
  PersistentMap<Level, LevelState> levelStates = incoming.levelStates();
  for (const Level* level : delta.oneLineLevels) levelStates = levelStates.set(level, LevelState{true});
  PersistentMap<Comment, TokState> tokStates = incoming.tokStates();
  for (const auto& [comment, s] : delta.tokStates) tokStates = tokStates.set(comment, s);
  return State::Builder()
      .from(incoming)
      .column(delta.column)
      .numLines(incoming.numLines() + delta.addedLines)
      .breakTagsTaken(delta.breakTagsTaken)
      .breakStates(std::move(breakStates))
      .levelStates(std::move(levelStates))
      .tokStates(std::move(tokStates))
      .build();
}

size_t LayoutMemo::storedCount() const {
  size_t n = 0;
  // Keys noted once hold a null Delta and are not counted.
  for (const auto& [key, delta] : entries_) n += delta ? 1 : 0;
  return n;
}

}  // namespace zd::doc
