// BlankLineWanted: a wish about the blank line before an input token. A
// simple wish asks for one, forbids one, or leaves the choice to the input
// (PRESERVE); a conditional wish asks for one exactly when one of its tagged
// breaks was taken in the final layout. The op-stream builder keeps at most
// one wish per token, merging a later wish into the earlier one: an earlier
// simple wish always wins, two conditional wishes join their tags, and a
// later wish replaces an earlier conditional one otherwise. The output
// writer asks the wish with the final state. Wishes are small values.
#pragma once

#include <optional>
#include <vector>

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
  const std::vector<const doc::BreakTag*>& tags() const { return tags_; }

  friend bool operator==(const BlankLineWanted&, const BlankLineWanted&) = default;
  // "SimpleBlankLine{wanted=Optional[true]}", "ConditionalBlankLine{tags=[BreakTag{id=3}]}".
  String toString() const;

 private:
  constexpr explicit BlankLineWanted(std::optional<bool> wanted) : wanted_(wanted) {}
  explicit BlankLineWanted(std::vector<const doc::BreakTag*> tags) : conditional_(true), tags_(std::move(tags)) {}

  bool conditional_ = false;
  std::optional<bool> wanted_;
  std::vector<const doc::BreakTag*> tags_;
};

}  // namespace zd
