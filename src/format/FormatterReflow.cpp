// Formatting with string reflow: the chosen ranges formatted, then the
// string literals in them re-flowed. The answer is either the replacements
// of plain formatting, unchanged, or one replacement of the whole input.
#include "format/Formatter.h"
#include "format/reflow/StringWrapper.h"
#include "format/Utils.h"

namespace zd {

std::vector<Replacement> Formatter::getFormatAndReflowReplacements(const String& input,
                                                                   const RangeSet& characterRanges) const {
  std::vector<Replacement> replacements = getFormatReplacements(input, characterRanges.asRanges());
  String formatted = Utils::applyReplacements(input, replacements);
  RangeSet moved = StringWrapper::moveRanges(characterRanges, replacements);
  const int columnLimit = options().maxLineLength();
  if (!StringWrapper::linesNeedWrapping(columnLimit, formatted, moved)) return replacements;
  StringWrapper::Source reflowed =
      StringWrapper::wrap(columnLimit, StringWrapper::Source(formatted, moved), *this, false);
  if (sameText(reflowed.text(), formatted)) return replacements;
  return {Replacement::create(0, length(input), reflowed.text())};
}

}  // namespace zd
