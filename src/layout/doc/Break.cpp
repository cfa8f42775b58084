/*
 * Holds the out-of-line half of Break: the factories for the less common shapes, the layout step,
 * output and the builder. Layout and output are separate: layOutOn records in the state whether
 * the break was taken, and write later reads that record back, so a state must have been laid out
 * before it is written.
 */
#include "layout/doc/Break.h"

#include <algorithm>
#include <functional>
#include <new>

#include "base/Errors.h"
#include "layout/doc/DocBuilder.h"
#include "layout/doc/State.h"
#include "layout/doc/Width.h"
#include "layout/io/Input.h"

namespace zd::doc {

// The caller's text may be short-lived, such as the builder's own string, so other texts are
// copied into the arena, followed by a view pointing at the copy.
const StringView* Break::keptFlat(Arena& arena, StringView flat) {
  if (flat.empty()) return &kNoFlatText;
  if (isSpace(flat)) return &kSpaceFlatText;
  char16_t* copy = arena.allocateArray<char16_t>(flat.size());
  std::copy(flat.begin(), flat.end(), copy);
  StringView* view = arena.allocateArray<StringView>(1);
  return new (view) StringView(copy, flat.size());
}

Break* Break::makeFull(Arena& arena, FillMode fillMode, StringView flat, const Indent* plusIndent,
                       const BreakTag* optTag, bool hasColumnLimit) {
  // The inline make compares the indent with ZERO and no more, so a null one ends up here,
  // whatever the flat text.
  if (!plusIndent) throw NullValueError(std::string("plusIndent"));
  return arena.make<Full>(fillMode, keptFlat(arena, flat), plusIndent, optTag, hasColumnLimit);
}

// Expects the zero indent and a flat text of nothing or one space, which is why one flag is enough
// to keep the text.
Break* Break::makeTagged(Arena& arena, FillMode fillMode, bool spaceFlat, const BreakTag* tag, bool hasColumnLimit) {
  // A bare break and the tag: two words fewer than a full one.
  static_assert(sizeof(Tagged) == 32);
  return arena.make<Tagged>(fillMode, spaceFlat, tag, hasColumnLimit);
}

// These arguments give a bare break; its FORCED mode makes the width infinite.
Break* Break::makeForced(Arena& arena) { return make(arena, FillMode::FORCED, StringView(), Indent::ZERO); }

State Break::computeBreaks(const State& state, bool broken) const {
  State s = state;
  layOutOn(s, broken);
  return s;
}

void Break::layOutOn(State& state, bool broken) const {
  const BreakTag* tag = optTag();
  // The state is replaced just when its recorded answer differs. This comes before setBreak, so
  // whatever that evaluates on the state sees this break's own decision.
  if (tag && state.wasBreakTaken(tag) != broken) state = state.breakTaken(tag, broken);
  state.setBreak(*this, broken);
}

// This inherited signature has no parameter saying whether the break is taken, so it cannot do the
// work.
State Break::computeBreaks(CommentsHelper&, int, const State&, ExplorationNode&) {
  throw UnsupportedOperationError(std::string("Did you mean computeBreaks(State, int, boolean)?"));
}

void Break::add(DocBuilder& builder) { builder.breakDoc(this); }

void Break::write(const State& state, Output& output) {
  BreakState breakState = state.getBreakState(this);
  if (breakState.broken) {
    output.append(state, u"\n", EMPTY_RANGE);
    output.indent(breakState.newIndent);
  } else {
    output.append(state, flat(), range());
  }
}

// Each step computes h * 33 + v, so a first value of 0 gives 5381 * 33 = 177573; unsigned
// arithmetic lets it wrap. The indent goes in by address, in line with equality by identity, so
// hashes can differ between runs.
int32_t Break::hashCode() const {
  uint32_t h = 5381;
  auto step = [&h](uint32_t v) { h += (h << 5) + v; };
  step(static_cast<uint32_t>(fillMode()));
  step(static_cast<uint32_t>(javaHashCode(flat())));
  step(static_cast<uint32_t>(std::hash<const void*>()(plusIndent())));
  step(optTag() ? static_cast<uint32_t>(optTag()->id) : 0);
  step(static_cast<uint32_t>(hasColumnLimit() ? 1231 : 1237));
  return static_cast<int32_t>(h);
}

String Break::toString() const {
  return u"Break{fillMode=" + String(name(fillMode())) + u", flat=" + String(flat()) + u", plusIndent=" +
         plusIndent()->toString() + u", optTag=" +
         (optTag() ? u"Optional[" + optTag()->toString() + u"]" : String(u"Optional.empty")) + u", hasColumnLimit=" +
         (hasColumnLimit() ? u"true" : u"false") + u"}";
}

Break::Builder& Break::Builder::fillMode(FillMode fillMode) {
  fillMode_ = fillMode;
  return *this;
}

Break::Builder& Break::Builder::flat(String flat) {
  flat_ = std::move(flat);
  return *this;
}

Break::Builder& Break::Builder::plusIndent(const Indent* plusIndent) {
  if (!plusIndent) throw NullValueError(std::string("plusIndent"));
  plusIndent_ = plusIndent;
  return *this;
}

Break::Builder& Break::Builder::optTag(const BreakTag* optTag) {
  optTag_ = optTag;
  return *this;
}

Break::Builder& Break::Builder::hasColumnLimit(bool hasColumnLimit) {
  hasColumnLimit_ = hasColumnLimit;
  return *this;
}

Break* Break::Builder::build(Arena& arena) const {
  std::vector<String> missing;
  if (!fillMode_) missing.push_back(u"fillMode");
  // An empty flat text counts as set, because the optional tells it apart from one never given.
  if (!flat_) missing.push_back(u"flat");
  if (!plusIndent_) missing.push_back(u"plusIndent");
  if (!missing.empty()) {
    throw IllegalStateError(u"Cannot build Break, some of required attributes are not set [" + join(missing, u", ") +
                            u"]");
  }
  return Break::make(arena, *fillMode_, *flat_, plusIndent_, optTag_, hasColumnLimit_);
}

}  // namespace zd::doc
