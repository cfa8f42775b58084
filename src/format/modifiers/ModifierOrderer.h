// ModifierOrderer: puts each run of consecutive modifier keywords into the
// canonical order of the modifier enumeration before layout. It works on the
// tokens of a JavaInput and rewrites the text in place: only the modifier
// words change places, the comments, spaces and line breaks between them
// stay where they stood, so the rewritten text has the same length and every
// offset outside the runs is unchanged (the caller keeps its character
// ranges). Annotations are not modifiers and end a run. In range formatting
// a run is sorted when its first modifier lies inside the requested ranges;
// the rest of the run goes with it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/Range.h"
#include "frontend/tree/Modifier.h"
#include "java/JavaInput.h"
#include "layout/io/Tok.h"

namespace zd {

class ModifierOrderer {
 public:
  // A modifier group: one modifier with the tokens that spell it (one token,
  // or "non", "-", "sealed"). The empty group (no tokens, or tokens that
  // spell no modifier) stands for a place where no modifier was found.
  class ModifierTokens {
   public:
    static ModifierTokens empty() { return ModifierTokens({}, std::nullopt); }
    static ModifierTokens create(std::vector<const Token*> tokens);

    bool isEmpty() const { return tokens_.empty() || !modifier_; }
    const std::vector<const Token*>& tokens() const { return tokens_; }
    std::optional<frontend::Modifier> modifier() const { return modifier_; }
    const Token& first() const { return *tokens_.front(); }
    const Token& last() const { return *tokens_.back(); }
    int startPosition() const { return first().getTok().getPosition(); }
    int endPosition() const { return last().getTok().getPosition() + last().getTok().length(); }
    // The order of the two modifiers in the canonical order; an
    // illegal-state error for an empty group.
    int compareTo(const ModifierTokens& other) const;

   private:
    ModifierTokens(std::vector<const Token*> tokens, std::optional<frontend::Modifier> modifier)
        : tokens_(std::move(tokens)), modifier_(modifier) {}
    std::vector<const Token*> tokens_;
    std::optional<frontend::Modifier> modifier_;
  };

  // The input with every modifier run whose first modifier lies inside the
  // closed-open character ranges sorted; the same input when nothing moved.
  // When something moved, the scan the input still keeps (JavaInput::takeScan)
  // goes to the new input, derived for the rewritten text. A range past the
  // end of the text, or a rewritten text that cannot be tokenized, is a
  // FormatterException.
  static std::shared_ptr<JavaInput> reorderModifiers(std::shared_ptr<JavaInput> input,
                                                     const std::vector<Range>& characterRanges);

  // What one token spells as a modifier: a keyword modifier by its kind,
  // "sealed" by its text; nothing otherwise.
  static std::optional<frontend::Modifier> asModifier(const Token& token);
  // What a token list spells: one token as above; for more, "NON_" and the
  // modifier of the last token, when the enumeration has such a member.
  static std::optional<frontend::Modifier> asModifier(const std::vector<const Token*>& tokens);
};

}  // namespace zd
