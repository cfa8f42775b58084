// The entry points of string reflow that take the formatter: its style
// gives the indent width, its layout formats the edited regions (through
// Source::format, which stands apart from the pure operations of Source).
#include "format/reflow/StringWrapper.h"

#include "format/Formatter.h"
#include "format/Utils.h"
#include "format/reflow/StringWrapperSource.h"

namespace zd::StringWrapper {

namespace {

ReflowLayout layoutOf(const Formatter& formatter) {
  return ReflowLayout{
      4 * formatter.options().indentationMultiplier(),
      [&formatter](const Source& source, const std::vector<Range>& ranges) { return source.format(formatter, ranges); },
      &formatter.parses()};
}

}  // namespace

Source wrap(int columnLimit, const Source& input, const Formatter& formatter) {
  return wrap(columnLimit, input, formatter, false);
}

Source wrapFormatted(int columnLimit, const Source& input, const Formatter& formatter) {
  return wrap(columnLimit, input, formatter, true);
}

Source wrap(int columnLimit, const Source& input, const Formatter& formatter, bool alreadyFormatted) {
  return wrap(columnLimit, input, layoutOf(formatter), alreadyFormatted);
}

Source wrapOnce(int columnLimit, const Source& input, const Formatter& formatter, bool alreadyFormatted) {
  return wrapOnce(columnLimit, input, layoutOf(formatter), alreadyFormatted);
}

Source Source::format(const Formatter& formatter, const std::vector<Range>& characterRanges) const {
  std::vector<Replacement> replacements = formatter.getFormatReplacements(text_, characterRanges);
  String formatted = Utils::applyReplacements(text(), replacements);
  // Laid out as it stood: the new source shares this one's text.
  if (sameText(formatted, text())) return Source(text_, moved(replacements));
  return Source(std::move(formatted), moved(replacements));
}

}  // namespace zd::StringWrapper
