/*
 * Carries the layout's position and decisions from one step to the next as values. The
 * with-methods copy the state, change the copy and return it, so a search can try several
 * continuations from one starting state without undoing anything. setBreak is the exception and
 * changes the state in place; withBreak wraps it in a copy. Decisions about breaks, levels and
 * comments sit in persistent maps keyed by the doc's pointer, and the getters supply a default
 * where no decision is stored.
 */
#include "layout/doc/State.h"

#include <vector>

#include "base/Errors.h"
#include "layout/doc/Break.h"
#include "layout/doc/Comment.h"
#include "layout/doc/Level.h"

namespace zd::doc {

namespace {

String boolText(bool b) { return b ? u"true" : u"false"; }

}  // namespace

// Computed unsigned so that overflow wraps: broken with newIndent 4 gives 31 * 1231 + 4 = 38165.
int32_t BreakState::hashCode() const {
  return static_cast<int32_t>(31u * static_cast<uint32_t>(broken ? 1231 : 1237) + static_cast<uint32_t>(newIndent));
}

String BreakState::toString() const {
  return u"BreakState[broken=" + boolText(broken) + u", newIndent=" + toString16(newIndent) + u"]";
}

String LevelState::toString() const { return u"LevelState[oneLine=" + boolText(oneLine) + u"]"; }

String TokState::toString() const { return u"TokState[text=" + *text_ + u"]"; }

// breakTagsTaken is left out, so inputs that differ only in their tags share a hash and only an
// equality test can tell them apart.
int32_t LayoutInputs::hashCode() const {
  uint32_t h = 1;
  h = 31 * h + static_cast<uint32_t>(lastIndent);
  h = 31 * h + static_cast<uint32_t>(indent);
  h = 31 * h + static_cast<uint32_t>(column);
  h = 31 * h + static_cast<uint32_t>(mustBreak ? 1231 : 1237);
  return static_cast<int32_t>(h);
}

String LayoutInputs::toString() const {
  String tags = u"[";
  bool first = true;
  breakTagsTaken.forEach([&](const BreakTag* tag) {
    if (!first) tags += u", ";
    first = false;
    tags += tag->toString();
  });
  tags += u"]";
  return u"LayoutInputs[lastIndent=" + toString16(lastIndent) + u", indent=" + toString16(indent) + u", column=" +
         toString16(column) + u", mustBreak=" + boolText(mustBreak) + u", breakTagsTaken=" + tags + u"]";
}

// setBreak stores broken breaks only, so a missing entry reads as unbroken, with -1 for no indent.
BreakState State::getBreakState(const Break* brk) const {
  const BreakState* s = breakStates_.get(brk);
  return s ? *s : BreakState{false, -1};
}

// A level with no stored state counts as not on one line.
bool State::isOneLine(const Level* level) const {
  const LevelState* s = levelStates_.get(level);
  return s && s->oneLine;
}

// Until withTokState stores a text for the comment, its flat text stands in.
StringView State::getTokText(const Comment* comment) const {
  const TokState* s = tokStates_.get(comment);
  return s ? StringView(s->text()) : comment->flat();
}

State State::withColumn(int column) const& {
  if (column == column_) return *this;
  State s = *this;
  s.column_ = column;
  return s;
}

State State::withMustBreak(bool mustBreak) const& {
  State s = *this;
  s.mustBreak_ = mustBreak;
  return s;
}

// The indent is evaluated against the unchanged state, and a pending mustBreak does not carry into
// the result. lastIndent stays, which lets withNoIndent step back.
State State::withIndentIncrementedBy(const Indent* plusIndent) const {
  State s = *this;
  s.indent_ = indent_ + plusIndent->eval(*this);
  s.mustBreak_ = false;
  return s;
}

State State::withNoIndent() const {
  State s = *this;
  s.indent_ = lastIndent_;
  s.mustBreak_ = false;
  return s;
}

// Makes the current indent the one withNoIndent returns to.
State State::withBrokenLevel() const {
  State s = *this;
  s.lastIndent_ = indent_;
  return s;
}

State State::withNewBranch() const {
  State s = *this;
  s.branchingCoefficient_ = branchingCoefficient_ + 1;
  return s;
}

State State::withBreak(const Break& brk, bool broken) const {
  State s = *this;
  s.setBreak(brk, broken);
  return s;
}

// A taken break moves the column to the new line's indent but leaves indent_ itself alone: with
// indent_ 4 and a plus indent of 4, column_ becomes 8 and lastIndent_ 4. An untaken one only
// advances the column by its flat text.
void State::setBreak(const Break& brk, bool broken) {
  if (broken) {
    // The indent is evaluated before anything here changes.
    int newIndent = indent_ + brk.evalPlusIndent(*this);
    // A negative plus indent can pass the left margin: 4 with -8 gives -4, held at 0.
    if (newIndent < 0) newIndent = 0;
    lastIndent_ = indent_;
    column_ = newIndent;
    numLines_ = numLines_ + 1;
    breakStates_ = breakStates_.set(&brk, BreakState{true, newIndent});
  } else {
    column_ = column_ + static_cast<int>(brk.flat().size());
  }
}

// Also erases the tag when broken is false, so a later decision replaces an earlier one.
State State::breakTaken(const BreakTag* tag, bool broken) const {
  if (breakTagsTaken_.member(tag) == broken) return *this;
  State s = *this;
  s.breakTagsTaken_ = broken ? breakTagsTaken_.insert(tag) : breakTagsTaken_.erase(tag);
  return s;
}

State State::withLevelState(const Level* level, LevelState levelState) const {
  State s = *this;
  s.levelStates_ = levelStates_.set(level, levelState);
  return s;
}

// Does the work of withLevelState and withColumn in one copy; the caller supplies the column where
// the level ends.
State State::withOneLineLevel(const Level* level, int column) const {
  State s = *this;
  s.column_ = column;
  s.levelStates_ = levelStates_.set(level, LevelState{true});
  return s;
}

State State::withTokState(const Comment* comment, TokState tokState) const {
  State s = *this;
  s.tokStates_ = tokStates_.set(comment, std::move(tokState));
  return s;
}

State State::addNewLines(int n) const {
  State s = *this;
  s.numLines_ = numLines_ + n;
  return s;
}

// Keeps what the level produced (column, line count, tags and stored decisions) but restores the
// surrounding indents, mustBreak and branching coefficient. Entered at indent 4 and left at indent
// 8, column 30, a level yields indent 4, column 30.
State State::updateAfterLevel(const State& afterLevel) const {
  State s = afterLevel;
  s.lastIndent_ = lastIndent_;
  s.indent_ = indent_;
  s.mustBreak_ = mustBreak_;
  s.branchingCoefficient_ = branchingCoefficient_;
  return s;
}

// Each step computes h * 33 + v, wrapping. The tags and the three maps take no part, so states
// that differ only there collide.
int32_t State::hashCode() const {
  uint32_t h = 5381;
  auto step = [&h](uint32_t v) { h += (h << 5) + v; };
  step(static_cast<uint32_t>(lastIndent_));
  step(static_cast<uint32_t>(indent_));
  step(static_cast<uint32_t>(column_));
  step(static_cast<uint32_t>(mustBreak_ ? 1231 : 1237));
  step(static_cast<uint32_t>(numLines_));
  step(static_cast<uint32_t>(branchingCoefficient_));
  return static_cast<int32_t>(h);
}

String State::toString() const {
  return u"State{lastIndent=" + toString16(lastIndent_) + u", indent=" + toString16(indent_) + u", column=" +
         toString16(column_) + u", mustBreak=" + boolText(mustBreak_) + u", numLines=" + toString16(numLines_) +
         u", branchingCoefficient=" + toString16(branchingCoefficient_) + u"}";
}

namespace {

// Bit i stands for kAttributeNames[i], and build() walks the same ten bits; a new attribute needs
// its bit, its name, ALL and that loop's bound changed together.
enum Attribute : unsigned {
  LAST_INDENT = 1 << 0,
  INDENT = 1 << 1,
  COLUMN = 1 << 2,
  MUST_BREAK = 1 << 3,
  NUM_LINES = 1 << 4,
  BRANCHING_COEFFICIENT = 1 << 5,
  BREAK_TAGS_TAKEN = 1 << 6,
  BREAK_STATES = 1 << 7,
  LEVEL_STATES = 1 << 8,
  TOK_STATES = 1 << 9,
  ALL = (1 << 10) - 1,
};

constexpr const char16_t* kAttributeNames[] = {
    u"lastIndent",           u"indent",         u"column",      u"mustBreak",   u"numLines",
    u"branchingCoefficient", u"breakTagsTaken", u"breakStates", u"levelStates", u"tokStates"};

}  // namespace

// Marks every attribute as set, so single setters can then override fields of the copied state.
State::Builder& State::Builder::from(const State& state) {
  state_ = state;
  set_ = ALL;
  return *this;
}

// As in the other setters, the bit records the call and not the value, so passing 0 still counts
// as set.
State::Builder& State::Builder::lastIndent(int v) {
  state_.lastIndent_ = v;
  set_ |= LAST_INDENT;
  return *this;
}

State::Builder& State::Builder::indent(int v) {
  state_.indent_ = v;
  set_ |= INDENT;
  return *this;
}

State::Builder& State::Builder::column(int v) {
  state_.column_ = v;
  set_ |= COLUMN;
  return *this;
}

State::Builder& State::Builder::mustBreak(bool v) {
  state_.mustBreak_ = v;
  set_ |= MUST_BREAK;
  return *this;
}

State::Builder& State::Builder::numLines(int v) {
  state_.numLines_ = v;
  set_ |= NUM_LINES;
  return *this;
}

State::Builder& State::Builder::branchingCoefficient(int v) {
  state_.branchingCoefficient_ = v;
  set_ |= BRANCHING_COEFFICIENT;
  return *this;
}

State::Builder& State::Builder::breakTagsTaken(PersistentSet<BreakTag> v) {
  state_.breakTagsTaken_ = std::move(v);
  set_ |= BREAK_TAGS_TAKEN;
  return *this;
}

State::Builder& State::Builder::breakStates(PersistentMap<Break, BreakState> v) {
  state_.breakStates_ = std::move(v);
  set_ |= BREAK_STATES;
  return *this;
}

State::Builder& State::Builder::levelStates(PersistentMap<Level, LevelState> v) {
  state_.levelStates_ = std::move(v);
  set_ |= LEVEL_STATES;
  return *this;
}

State::Builder& State::Builder::tokStates(PersistentMap<Comment, TokState> v) {
  state_.tokStates_ = std::move(v);
  set_ |= TOK_STATES;
  return *this;
}

// Throws unless every attribute was set, naming all the missing ones at once: with only tokStates
// unset, set_ is 511 and the list reads [tokStates]. The builder keeps its state and can build
// again.
State State::Builder::build() const {
  if (set_ != ALL) {
    std::vector<String> missing;
    for (unsigned i = 0; i < 10; ++i) {
      if (!(set_ & (1u << i))) missing.push_back(kAttributeNames[i]);
    }
    throw IllegalStateError(u"Cannot build State, some of required attributes are not set [" + join(missing, u", ") +
                            u"]");
  }
  return state_;
}

}  // namespace zd::doc
