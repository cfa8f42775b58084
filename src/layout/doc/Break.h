// Break: a place in a level where a line may break. When the level is
// broken, the break's fill mode decides whether it is taken; a taken break
// starts a new line at the level's indent plus its own plusIndent, an
// untaken one writes its flat text. A tagged break records in the state
// whether it was taken, for conditional indents and blank-line wishes. Two
// breaks are equal when their five attributes are (indent and tag by
// identity); the id and caches take no part.
//
// Made in the task's arena with `Break::make`, `Break::makeForced` or
// `Break::builder()` ... `.build(arena)` (the builder also sets hasColumnLimit);
// the flat text is kept in the arena too. A file makes a break for every
// other token, and most of them have the zero indent, no tag and a flat
// text of nothing or one space: those are a bare Break, Doc's own bytes
// telling which of the two texts it writes. Of the others nearly all
// differ by a tag alone (all of them in java/lang/invoke/VarHandleGuards.java
// of the JDK): those carry only the tag (Break::Tagged), and the rest all
// their attributes (Break::Full), bits of the own bytes telling which is
// which. A full break points at a view of its flat text, shared for the
// two common ones.
#pragma once

#include "base/Arena.h"
#include "layout/doc/BreakTag.h"
#include "layout/doc/Doc.h"
#include "layout/doc/FillMode.h"
#include "layout/doc/Width.h"
#include "layout/ops/Indent.h"

namespace zd::doc {

class Break : public Doc, public HasUniqueId {
 public:
  class Builder;

  // plusIndent must be present (a null-value error "plusIndent" otherwise).
  // The flat text is copied into the arena unless it is nothing or a space.
  // Inline: the translator makes a break for every other token.
  static Break* make(Arena& arena, FillMode fillMode, StringView flat, const Indent* plusIndent, const BreakTag* optTag,
                     bool hasColumnLimit) {
    if (plusIndent == Indent::ZERO && (flat.empty() || isSpace(flat))) {
      if (!optTag) return arena.make<Break>(fillMode, !flat.empty(), hasColumnLimit);
      return makeTagged(arena, fillMode, !flat.empty(), optTag, hasColumnLimit);
    }
    return makeFull(arena, fillMode, flat, plusIndent, optTag, hasColumnLimit);
  }

  static Builder builder();
  // A break without column limit; the tag may be null.
  static Break* make(Arena& arena, FillMode fillMode, StringView flat, const Indent* plusIndent,
                     const BreakTag* optTag = nullptr) {
    return make(arena, fillMode, flat, plusIndent, optTag, false);
  }
  // FORCED, flat "", plusIndent ZERO, no tag.
  static Break* makeForced(Arena& arena);

  // A break with the zero indent, no tag and a flat text of one space or
  // nothing; made by the factories.
  Break(FillMode fillMode, bool spaceFlat, bool hasColumnLimit)
      : Break(fillMode, hasColumnLimit, static_cast<uint8_t>(spaceFlat ? kSpaceFlat : 0)) {}

  FillMode fillMode() const { return static_cast<FillMode>(ownByte0()); }
  StringView flat() const;
  const Indent* plusIndent() const;
  // Null when the break has no tag.
  const BreakTag* optTag() const;
  bool hasColumnLimit() const { return (ownByte1() & kHasColumnLimit) != 0; }

  int evalPlusIndent(const State& state) const { return plusIndent()->eval(state); }

  // The break on a new state: records the tag, then takes the break or
  // writes its flat text (layOutOn on a copy).
  State computeBreaks(const State& state, bool broken) const;
  // The same on a state the search holds alone and moves along, in place,
  // as a level lays out its breaks: only the parts the break changes are
  // written.
  void layOutOn(State& state, bool broken) const;
  // Not to be called: fails with "Did you mean computeBreaks(State, int, boolean)?".
  State computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                      ExplorationNode& observer) final;
  void add(DocBuilder& builder) final;
  void write(const State& state, Output& output) final;
  void appendFlat(String& out) const final { out += flat(); }

  friend bool operator==(const Break& a, const Break& b) {
    return a.fillMode() == b.fillMode() && a.flat() == b.flat() && a.plusIndent() == b.plusIndent() &&
           a.optTag() == b.optTag() && a.hasColumnLimit() == b.hasColumnLimit();
  }
  int32_t hashCode() const;
  // "Break{fillMode=UNIFIED, flat= , plusIndent=Const{n=0}, optTag=Optional.empty, hasColumnLimit=false}".
  String toString() const final;

 protected:
  Range computeRange() const final { return EMPTY_RANGE; }
  float computeWidth() const final {
    return fillMode() == FillMode::FORCED ? kInfiniteWidth : static_cast<float>(flat().size());
  }

 private:
  class Full;
  class Tagged;

  // The bits of Doc's second own byte; the fill mode is the first.
  static constexpr uint8_t kHasColumnLimit = 1;
  // A Full.
  static constexpr uint8_t kFull = 2;
  // A bare or tagged break whose flat text is one space.
  static constexpr uint8_t kSpaceFlat = 4;
  // A Tagged.
  static constexpr uint8_t kTagged = 8;

  // The width is known now; the search asks for it of every break. The
  // width of a full break is found by its own constructor, which sets its
  // flat text first.
  Break(FillMode fillMode, bool hasColumnLimit, uint8_t bits)
      : Doc(OpKind::BREAK, static_cast<uint8_t>(fillMode), (hasColumnLimit ? kHasColumnLimit : 0) | bits) {
    if (!isFull()) fillWidth(Break::computeWidth());
  }

  static bool isSpace(StringView flat) { return flat.size() == 1 && flat[0] == u' '; }
  static Break* makeFull(Arena& arena, FillMode fillMode, StringView flat, const Indent* plusIndent,
                         const BreakTag* optTag, bool hasColumnLimit);
  static Break* makeTagged(Arena& arena, FillMode fillMode, bool spaceFlat, const BreakTag* tag, bool hasColumnLimit);

  // The flat texts that nearly every break has, shared.
  static constexpr StringView kNoFlatText{};
  static constexpr StringView kSpaceFlatText{u" "};
  // A view of the flat text that lives as long as the arena.
  static const StringView* keptFlat(Arena& arena, StringView flat);

  bool isFull() const { return (ownByte1() & kFull) != 0; }
  bool isTagged() const { return (ownByte1() & kTagged) != 0; }
};

// A bare break is a doc and nothing more.
static_assert(sizeof(Break) == 24);

// A break with an indent other than zero, a tag or a flat text other than
// one space or nothing.
class Break::Full final : public Break {
 public:
  Full(FillMode fillMode, const StringView* flat, const Indent* plusIndent, const BreakTag* optTag, bool hasColumnLimit)
      : Break(fillMode, hasColumnLimit, kFull), flat_(flat), plusIndent_(plusIndent), optTag_(optTag) {
    fillWidth(Break::computeWidth());
  }

 private:
  friend class Break;

  const StringView* const flat_;
  const Indent* const plusIndent_;
  const BreakTag* const optTag_;
};

// A break with the zero indent and a flat text of one space or nothing
// that has a tag.
class Break::Tagged final : public Break {
 public:
  Tagged(FillMode fillMode, bool spaceFlat, const BreakTag* tag, bool hasColumnLimit)
      : Break(fillMode, hasColumnLimit, static_cast<uint8_t>(kTagged | (spaceFlat ? kSpaceFlat : 0))), tag_(tag) {}

 private:
  friend class Break;

  const BreakTag* const tag_;
};

inline StringView Break::flat() const {
  if (isFull()) return *static_cast<const Full*>(this)->flat_;
  return (ownByte1() & kSpaceFlat) != 0 ? kSpaceFlatText : kNoFlatText;
}

inline const Indent* Break::plusIndent() const {
  return isFull() ? static_cast<const Full*>(this)->plusIndent_ : Indent::ZERO;
}

inline const BreakTag* Break::optTag() const {
  if (isFull()) return static_cast<const Full*>(this)->optTag_;
  return isTagged() ? static_cast<const Tagged*>(this)->tag_ : nullptr;
}

class Break::Builder {
 public:
  Builder& fillMode(FillMode fillMode);
  Builder& flat(String flat);
  // Fails with a null-value error "plusIndent" when given no indent.
  Builder& plusIndent(const Indent* plusIndent);
  Builder& optTag(const BreakTag* optTag);
  Builder& hasColumnLimit(bool hasColumnLimit);

  // Fails with "Cannot build Break, some of required attributes are not set
  // [...]" naming the unset ones in the order fillMode, flat, plusIndent.
  Break* build(Arena& arena) const;

 private:
  std::optional<FillMode> fillMode_;
  std::optional<String> flat_;
  const Indent* plusIndent_ = nullptr;
  const BreakTag* optTag_ = nullptr;
  bool hasColumnLimit_ = false;
};

inline Break::Builder Break::builder() { return Builder(); }

}  // namespace zd::doc
