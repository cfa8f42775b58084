// State: the immutable value the line-breaking search threads through the
// document: where the next text goes, which indent a new line takes, how
// many lines were produced, and every decision so far (breaks taken and at
// which indent, levels laid out on one line, break tags taken, the rewritten
// text of each comment). Every transition returns a new state and leaves the
// old one intact, so the search can try several layouts from one state; only
// the column and mustBreak of a state the search holds alone may be set in
// place, as it lays a split's docs out on it.
//
// A state is a small value: six plain attributes and four persistent
// structures ordered by unique id (base/PersistentMap.h). A transition copies
// the plain attributes and the four roots and updates at most one structure
// in O(log n); none copies a map. Equality, hashing and the debug text look
// at the six plain attributes only. States point at docs and tags of the
// task's arena, must not outlive it, and belong to the task's thread.
#pragma once

#include <memory>
#include <optional>

#include "base/PersistentMap.h"
#include "base/Text.h"
#include "layout/doc/BreakTag.h"
#include "layout/ops/Indent.h"

namespace zd::doc {

class Break;
class Comment;
class Level;

// The decision for a taken break: the column at which its new line starts.
// A break that was not taken has no entry; the lookup default is (false, -1).
struct BreakState {
  bool broken = false;
  int newIndent = -1;

  friend bool operator==(const BreakState&, const BreakState&) = default;
  int32_t hashCode() const;
  // "BreakState[broken=true, newIndent=4]".
  String toString() const;
};

struct LevelState {
  bool oneLine = false;

  friend bool operator==(const LevelState&, const LevelState&) = default;
  int32_t hashCode() const { return oneLine ? 1231 : 1237; }
  // "LevelState[oneLine=true]".
  String toString() const;
};

// The text of a comment after rewriting; shared, so that copying the state's
// nodes never copies the text.
class TokState {
 public:
  explicit TokState(String text) : text_(std::make_shared<const String>(std::move(text))) {}

  const String& text() const { return *text_; }

  friend bool operator==(const TokState& a, const TokState& b) { return a.text_ == b.text_ || *a.text_ == *b.text_; }
  int32_t hashCode() const { return javaHashCode(*text_); }
  // "TokState[text=...]".
  String toString() const;

 private:
  std::shared_ptr<const String> text_;
};

// What decides how a level can be laid out from a state; the key of a
// level's memo of failed attempts. The hash leaves the set out.
struct LayoutInputs {
  int lastIndent = 0;
  int indent = 0;
  int column = 0;
  bool mustBreak = false;
  PersistentSet<BreakTag> breakTagsTaken;

  friend bool operator==(const LayoutInputs&, const LayoutInputs&) = default;
  int32_t hashCode() const;
  // "LayoutInputs[lastIndent=0, indent=0, column=0, mustBreak=false, breakTagsTaken=[...]]".
  String toString() const;
};

class State {
 public:
  class Builder;

  // The starting state; the same as State::startingState().
  State() = default;

  // Indents, column, line count and branching coefficient 0, mustBreak
  // false, no decisions.
  static State startingState() { return State(); }

  int lastIndent() const { return lastIndent_; }
  int indent() const { return indent_; }
  int column() const { return column_; }
  bool mustBreak() const { return mustBreak_; }
  int numLines() const { return numLines_; }
  int branchingCoefficient() const { return branchingCoefficient_; }
  const PersistentSet<BreakTag>& breakTagsTaken() const { return breakTagsTaken_; }
  const PersistentMap<Break, BreakState>& breakStates() const { return breakStates_; }
  const PersistentMap<Level, LevelState>& levelStates() const { return levelStates_; }
  const PersistentMap<Comment, TokState>& tokStates() const { return tokStates_; }

  bool wasBreakTaken(const BreakTag* tag) const { return breakTagsTaken_.member(tag); }
  // (false, -1) when the break has no entry.
  BreakState getBreakState(const Break* brk) const;
  // False when the level has no entry.
  bool isOneLine(const Level* level) const;
  // The rewritten text, or the comment's flat text when it has no entry.
  StringView getTokText(const Comment* comment) const;
  LayoutInputs layoutInputs() const { return {lastIndent_, indent_, column_, mustBreak_, breakTagsTaken_}; }

  // This very state when column is the current one.
  State withColumn(int column) const&;
  State withMustBreak(bool mustBreak) const&;
  // The same in place, on a state its holder lays docs out on and moves
  // along (the search's local state): no state is made, moved or dropped,
  // where a new one would move its four structures twice and drop them.
  void setColumn(int column) { column_ = column; }
  void setMustBreak(bool mustBreak) { mustBreak_ = mustBreak; }
  // indent + plusIndent evaluated on this state (not clamped); clears mustBreak.
  State withIndentIncrementedBy(const Indent* plusIndent) const;
  // indent back to lastIndent; clears mustBreak.
  State withNoIndent() const;
  // lastIndent = indent.
  State withBrokenLevel() const;
  State withNewBranch() const;
  // A taken break starts a new line at indent + its plusIndent (at least 0)
  // and records (true, newIndent); an untaken one advances the column by its
  // flat text.
  State withBreak(const Break& brk, bool broken) const;
  // withBreak in place, on a state the search holds alone (setColumn).
  void setBreak(const Break& brk, bool broken);
  // This very state when the tag's membership already equals broken.
  State breakTaken(const BreakTag* tag, bool broken) const;
  State withLevelState(const Level* level, LevelState levelState) const;
  // withColumn(column).withLevelState(level, LevelState{true}) in one step:
  // the search takes it for every level that fits on the line.
  State withOneLineLevel(const Level* level, int column) const;
  State withTokState(const Comment* comment, TokState tokState) const;
  State addNewLines(int n) const;
  // The state after a level as seen from outside it: indents, mustBreak and
  // branching coefficient from this state, the rest from afterLevel.
  State updateAfterLevel(const State& afterLevel) const;

  // Equality over the six plain attributes only.
  friend bool operator==(const State& a, const State& b) {
    return a.lastIndent_ == b.lastIndent_ && a.indent_ == b.indent_ && a.column_ == b.column_ &&
           a.mustBreak_ == b.mustBreak_ && a.numLines_ == b.numLines_ &&
           a.branchingCoefficient_ == b.branchingCoefficient_;
  }
  int32_t hashCode() const;
  // "State{lastIndent=0, indent=0, column=0, mustBreak=false, numLines=0, branchingCoefficient=0}".
  String toString() const;

 private:
  int lastIndent_ = 0;
  int indent_ = 0;
  int column_ = 0;
  bool mustBreak_ = false;
  int numLines_ = 0;
  int branchingCoefficient_ = 0;
  PersistentSet<BreakTag> breakTagsTaken_;
  PersistentMap<Break, BreakState> breakStates_;
  PersistentMap<Level, LevelState> levelStates_;
  PersistentMap<Comment, TokState> tokStates_;
};

// Builds a state attribute by attribute; `from` copies all ten.
class State::Builder {
 public:
  Builder& from(const State& state);
  Builder& lastIndent(int v);
  Builder& indent(int v);
  Builder& column(int v);
  Builder& mustBreak(bool v);
  Builder& numLines(int v);
  Builder& branchingCoefficient(int v);
  Builder& breakTagsTaken(PersistentSet<BreakTag> v);
  Builder& breakStates(PersistentMap<Break, BreakState> v);
  Builder& levelStates(PersistentMap<Level, LevelState> v);
  Builder& tokStates(PersistentMap<Comment, TokState> v);

  // Fails with "Cannot build State, some of required attributes are not set
  // [...]" naming the unset attributes in declared order.
  State build() const;

 private:
  State state_;
  unsigned set_ = 0;
};

}  // namespace zd::doc
