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
// the flat text is kept in the arena too.
#pragma once

#include "base/Arena.h"
#include "layout/doc/BreakTag.h"
#include "layout/doc/Doc.h"
#include "layout/doc/FillMode.h"
#include "layout/ops/Indent.h"

namespace zd::doc {

class Break final : public Doc {
 public:
  class Builder;

  // plusIndent must be present (a null-value error "plusIndent" otherwise).
  // The flat text must live as long as the break (the factories copy it
  // into the arena).
  Break(FillMode fillMode, StringView flat, const Indent* plusIndent, const BreakTag* optTag, bool hasColumnLimit);

  static Builder builder();
  // A break without column limit; the tag may be null.
  static Break* make(Arena& arena, FillMode fillMode, StringView flat, const Indent* plusIndent,
                     const BreakTag* optTag = nullptr);
  // FORCED, flat "", plusIndent ZERO, no tag.
  static Break* makeForced(Arena& arena);

  FillMode fillMode() const { return static_cast<FillMode>(ownByte0()); }
  StringView flat() const { return flat_; }
  const Indent* plusIndent() const { return plusIndent_; }
  // Null when the break has no tag.
  const BreakTag* optTag() const { return optTag_; }
  bool hasColumnLimit() const { return ownByte1() != 0; }

  int evalPlusIndent(const State& state) const { return plusIndent_->eval(state); }

  // A level calls this form on its breaks: records the tag, then takes the
  // break or writes its flat text.
  State computeBreaks(const State& state, bool broken) const;
  // Not to be called: fails with "Did you mean computeBreaks(State, int, boolean)?".
  State computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                      ExplorationNode& observer) override;
  void add(DocBuilder& builder) override;
  void write(const State& state, Output& output) override;
  void appendFlat(String& out) const override { out += flat_; }

  friend bool operator==(const Break& a, const Break& b) {
    return a.fillMode() == b.fillMode() && a.flat_ == b.flat_ && a.plusIndent_ == b.plusIndent_ &&
           a.optTag_ == b.optTag_ && a.hasColumnLimit() == b.hasColumnLimit();
  }
  int32_t hashCode() const;
  // "Break{fillMode=UNIFIED, flat= , plusIndent=Const{n=0}, optTag=Optional.empty, hasColumnLimit=false}".
  String toString() const override;

 protected:
  Range computeRange() const override { return EMPTY_RANGE; }
  float computeWidth() const override;

 private:
  // The fill mode and hasColumnLimit are Doc's own bytes.
  const StringView flat_;
  const Indent* const plusIndent_;
  const BreakTag* const optTag_;
};

static_assert(sizeof(Break) == 56);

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
