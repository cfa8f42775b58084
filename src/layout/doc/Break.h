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
// other token, and most of them have the zero indent and no tag: those are
// a bare Break, and only the others carry the two (Break::WithIndent), a
// bit of Doc's own bytes telling which is which. The flat text is nearly
// always nothing or one space, so a break points at a view of it, shared
// for those two, rather than holding a view of its own.
#pragma once

#include "base/Arena.h"
#include "layout/doc/BreakTag.h"
#include "layout/doc/Doc.h"
#include "layout/doc/FillMode.h"
#include "layout/doc/Width.h"
#include "layout/ops/Indent.h"

namespace zd::doc {

class Break : public Doc {
 public:
  class Builder;

  // plusIndent must be present (a null-value error "plusIndent" otherwise).
  // The flat text is copied into the arena unless it is nothing or a space.
  // Inline: the translator makes a break for every other token.
  static Break* make(Arena& arena, FillMode fillMode, StringView flat, const Indent* plusIndent, const BreakTag* optTag,
                     bool hasColumnLimit) {
    if (plusIndent == Indent::ZERO && !optTag)
      return arena.make<Break>(fillMode, keptFlat(arena, flat), hasColumnLimit);
    return makeWithIndent(arena, fillMode, flat, plusIndent, optTag, hasColumnLimit);
  }

  static Builder builder();
  // A break without column limit; the tag may be null.
  static Break* make(Arena& arena, FillMode fillMode, StringView flat, const Indent* plusIndent,
                     const BreakTag* optTag = nullptr) {
    return make(arena, fillMode, flat, plusIndent, optTag, false);
  }
  // FORCED, flat "", plusIndent ZERO, no tag.
  static Break* makeForced(Arena& arena);

  // A break with the zero indent and no tag, whose flat text *flat lives as
  // long as it; made by the factories.
  Break(FillMode fillMode, const StringView* flat, bool hasColumnLimit)
      : Break(fillMode, flat, hasColumnLimit, false) {}

  FillMode fillMode() const { return static_cast<FillMode>(ownByte0()); }
  StringView flat() const { return *flat_; }
  const Indent* plusIndent() const;
  // Null when the break has no tag.
  const BreakTag* optTag() const;
  bool hasColumnLimit() const { return (ownByte1() & kHasColumnLimit) != 0; }

  int evalPlusIndent(const State& state) const { return plusIndent()->eval(state); }

  // A level calls this form on its breaks: records the tag, then takes the
  // break or writes its flat text.
  State computeBreaks(const State& state, bool broken) const;
  // Not to be called: fails with "Did you mean computeBreaks(State, int, boolean)?".
  State computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                      ExplorationNode& observer) final;
  void add(DocBuilder& builder) final;
  void write(const State& state, Output& output) final;
  void appendFlat(String& out) const final { out += *flat_; }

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
    return fillMode() == FillMode::FORCED ? kInfiniteWidth : static_cast<float>(flat_->size());
  }

 private:
  class WithIndent;

  // The bits of Doc's second own byte; the fill mode is the first.
  static constexpr uint8_t kHasColumnLimit = 1;
  static constexpr uint8_t kWithIndent = 2;

  // The width is known now; the search asks for it of every break.
  Break(FillMode fillMode, const StringView* flat, bool hasColumnLimit, bool withIndent)
      : Doc(OpKind::BREAK, static_cast<uint8_t>(fillMode),
            (hasColumnLimit ? kHasColumnLimit : 0) | (withIndent ? kWithIndent : 0)),
        flat_(flat) {
    fillWidth(Break::computeWidth());
  }

  static Break* makeWithIndent(Arena& arena, FillMode fillMode, StringView flat, const Indent* plusIndent,
                               const BreakTag* optTag, bool hasColumnLimit);

  // The flat texts that nearly every break has, shared.
  static constexpr StringView kNoFlat{};
  static constexpr StringView kSpaceFlat{u" "};
  // A view of the flat text that lives as long as the arena.
  static const StringView* keptFlat(Arena& arena, StringView flat) {
    if (flat.empty()) return &kNoFlat;
    if (flat.size() == 1 && flat[0] == u' ') return &kSpaceFlat;
    return copiedFlat(arena, flat);
  }
  static const StringView* copiedFlat(Arena& arena, StringView flat);

  bool hasIndent() const { return (ownByte1() & kWithIndent) != 0; }

  const StringView* const flat_;
};

static_assert(sizeof(Break) == 32);

// A break with an indent other than zero or with a tag.
class Break::WithIndent final : public Break {
 public:
  WithIndent(FillMode fillMode, const StringView* flat, const Indent* plusIndent, const BreakTag* optTag,
             bool hasColumnLimit)
      : Break(fillMode, flat, hasColumnLimit, true), plusIndent_(plusIndent), optTag_(optTag) {}

 private:
  friend class Break;

  const Indent* const plusIndent_;
  const BreakTag* const optTag_;
};

inline const Indent* Break::plusIndent() const {
  return hasIndent() ? static_cast<const WithIndent*>(this)->plusIndent_ : Indent::ZERO;
}

inline const BreakTag* Break::optTag() const {
  return hasIndent() ? static_cast<const WithIndent*>(this)->optTag_ : nullptr;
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
