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
      indentWidthOf(formatter.options()),
      [&formatter](const Source& source, const std::vector<Range>& ranges) { return source.format(formatter, ranges); },
      &formatter.parses(),
      [&formatter](const Source& source, const std::vector<Range>& ranges, ReflowLayout::Again& again) {
        return source.format(formatter, ranges, again);
      }};
}

}  // namespace

Source wrap(int columnLimit, const Source& input, const Formatter& formatter) {
  return wrap(columnLimit, input, formatter, false);
}

Source wrapFormatted(int columnLimit, const Source& input, const Formatter& formatter) {
  return wrap(columnLimit, input, formatter, true);
}

Source wrap(int columnLimit, const Source& input, const Formatter& formatter, bool alreadyFormatted,
            const std::function<void()>& beforeLayouts) {
  return wrap(columnLimit, input, layoutOf(formatter), alreadyFormatted, beforeLayouts);
}

Source wrapOnce(int columnLimit, const Source& input, const Formatter& formatter, bool alreadyFormatted) {
  return wrapOnce(columnLimit, input, layoutOf(formatter), alreadyFormatted);
}

Source Source::format(const Formatter& formatter, const std::vector<Range>& characterRanges) const {
  return withFormatReplacements(formatter.getFormatReplacements(text_, characterRanges));
}

Source Source::format(const Formatter& formatter, const std::vector<Range>& characterRanges,
                      std::function<std::optional<Source>(const std::vector<Range>&)>& again) const {
  std::shared_ptr<const Formatter::Layout> kept;
  Source formatted = withFormatReplacements(formatter.getFormatReplacements(text_, characterRanges, kept));
  again = nullptr;
  if (kept) {
    again = [source = *this, kept](const std::vector<Range>& ranges) -> std::optional<Source> {
      std::optional<std::vector<Replacement>> replacements = kept->formatReplacements(ranges);
      if (!replacements) return std::nullopt;
      return source.withFormatReplacements(*replacements);
    };
  }
  return formatted;
}

Source Source::withFormatReplacements(const std::vector<Replacement>& replacements) const {
  // Laid out as it stood (as the layout of reflow's regions nearly always
  // leaves the formatter's output): the new source shares this one's text,
  // found without a copy of the whole text to compare.
  if (unchangedBy(replacements)) return Source(text_, moved(replacements));
  String formatted = Utils::applyReplacements(text(), replacements);
  if (sameText(formatted, text())) return Source(text_, moved(replacements));
  return Source(std::move(formatted), moved(replacements));
}

}  // namespace zd::StringWrapper
