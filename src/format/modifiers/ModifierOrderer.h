// ModifierOrderer: puts each run of consecutive modifier keywords into the
// canonical order of the modifier enumeration before layout. It works on the
// tokens of a JavaInput, or for a whole text on the tokens of its scan (so
// that the text is cut into toks only once it is rewritten), and rewrites
// the text in place: only the modifier words change places, the comments,
// spaces and line breaks between them stay where they stood, so the
// rewritten text has the same length and every offset outside the runs is
// unchanged (the caller keeps its character ranges). Annotations are not modifiers and end a run. In range formatting
// a run is sorted when its first modifier lies inside the requested ranges;
// the rest of the run goes with it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/Range.h"
#include "frontend/lex/JavaScanner.h"
#include "java/JavaInput.h"

namespace zd {

class ModifierOrderer {
 public:
  // The input with every modifier run whose first modifier lies inside the
  // closed-open character ranges sorted; the same input when nothing moved.
  // When something moved, the scan the input still keeps (JavaInput::takeScan)
  // goes to the new input, derived for the rewritten text. A range past the
  // end of the text, or a rewritten text that cannot be tokenized, is a
  // FormatterException.
  static std::shared_ptr<JavaInput> reorderModifiers(std::shared_ptr<JavaInput> input,
                                                     const std::vector<Range>& characterRanges);

  // A whole text with its modifier runs sorted, and the scan of it derived
  // from the scan of the text as written (null where the derivation gave
  // up).
  struct Rewrite {
    std::shared_ptr<const String> text;
    std::unique_ptr<frontend::ScannedText> scan;
  };
  // Every modifier run of the whole text sorted, as the overload above
  // sorts them for ranges over the whole text, but found on the text's
  // scan rather than on the tokens of an input: a text whose modifiers move
  // is cut into toks once, after the rewrite. scan, when it is not a
  // complete and clean scan of text already, is replaced by one; nothing
  // comes back when nothing moves (or the text has a lexical error) and
  // scan then stays for the input of the text to walk; otherwise scan is
  // used up.
  static std::optional<Rewrite> reorderModifiers(const std::shared_ptr<const String>& text,
                                                 std::unique_ptr<frontend::ScannedText>& scan);
};

}  // namespace zd
