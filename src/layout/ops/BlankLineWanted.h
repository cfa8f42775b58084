// BlankLineWanted: a wish about the blank line before an input token. A
// simple wish asks for one, forbids one, or leaves the choice to the input
// (PRESERVE); a conditional wish asks for one exactly when one of its tagged
// breaks was taken in the final layout. The op-stream builder keeps at most
// one wish per token, merging a later wish into the earlier one: an earlier
// simple wish always wins, two conditional wishes join their tags, and a
// later wish replaces an earlier conditional one otherwise. The output
// writer asks the wish with the final state. Wishes are small values: 16
// bytes, the one tag of a conditional wish inline (the output writer keeps a
// wish for every token that has one through the layout, at the task's peak
// of memory).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/Text.h"

namespace zd {

namespace doc {
class BreakTag;
class State;
}  // namespace doc

class BlankLineWanted {
 public:
  static const BlankLineWanted YES;
  static const BlankLineWanted NO;
  static const BlankLineWanted PRESERVE;

  // A blank line exactly when the tagged break is taken.
  static BlankLineWanted conditional(const doc::BreakTag* tag);

  // This earlier wish combined with a later one for the same token.
  BlankLineWanted merge(const BlankLineWanted& other) const;
  // true asks for a blank line, false forbids one, nothing leaves it to the input.
  std::optional<bool> wanted(const doc::State& state) const;

  bool isConditional() const { return conditional_; }
  std::span<const doc::BreakTag* const> tags() const { return {tagCount_ > 1 ? tags_ : &tag_, tagCount_}; }

  BlankLineWanted(const BlankLineWanted& other);
  BlankLineWanted(BlankLineWanted&& other) noexcept;
  BlankLineWanted& operator=(const BlankLineWanted& other);
  BlankLineWanted& operator=(BlankLineWanted&& other) noexcept;
  constexpr ~BlankLineWanted() {
    if (tagCount_ > 1) delete[] tags_;
  }

  friend bool operator==(const BlankLineWanted& a, const BlankLineWanted& b);
  // "SimpleBlankLine{wanted=Optional[true]}", "ConditionalBlankLine{tags=[BreakTag{id=3}]}".
  String toString() const;

 private:
  constexpr explicit BlankLineWanted(std::optional<bool> wanted) : wanted_(wanted) {}
  // Takes other's fields and its list of tags, if it has one; what this
  // wish held must be let go already.
  void take(BlankLineWanted& other) noexcept;
  // A conditional wish of the n tags at tags, n > 0.
  BlankLineWanted(const doc::BreakTag* const* tags, uint32_t n);

  // The tag of a conditional wish of one, else a list of tagCount_ of this
  // wish's own.
  union {
    const doc::BreakTag* tag_ = nullptr;
    const doc::BreakTag** tags_;
  };
  uint32_t tagCount_ = 0;
  bool conditional_ = false;
  std::optional<bool> wanted_;
};

static_assert(sizeof(BlankLineWanted) == 16);

}  // namespace zd
