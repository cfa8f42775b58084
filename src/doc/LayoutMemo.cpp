#include "doc/LayoutMemo.h"

#include "doc/Break.h"
#include "doc/Comment.h"
#include "doc/Level.h"

namespace zd::doc {

const LayoutMemo::Delta* LayoutMemo::find(const Key& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second.get();
}

void LayoutMemo::record(const Key& key, const State& incoming, const State& result, const Subtree& subtree) {
  auto [it, inserted] = entries_.try_emplace(key);
  if (inserted || it->second) return;  // first sight, or already stored
  auto delta = std::make_unique<Delta>();
  delta->column = result.column();
  delta->addedLines = result.numLines() - incoming.numLines();
  delta->breakTagsTaken = result.breakTagsTaken();
  for (const Break* brk : subtree.breaks) {
    if (const BreakState* s = result.breakStates().get(brk)) delta->breakStates.emplace_back(brk, *s);
  }
  for (const Level* level : subtree.levels) {
    if (result.isOneLine(level)) delta->oneLineLevels.push_back(level);
  }
  for (const Comment* comment : subtree.comments) {
    if (const TokState* s = result.tokStates().get(comment)) delta->tokStates.emplace_back(comment, *s);
  }
  it->second = std::move(delta);
}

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
  for (const auto& [key, delta] : entries_) n += delta ? 1 : 0;
  return n;
}

}  // namespace zd::doc
