// Source::format calls the formatter, so it stands apart from the pure
// operations of Source.
#include "format/Formatter.h"
#include "format/reflow/StringWrapperSource.h"
#include "format/Utils.h"

namespace zd::StringWrapper {

Source Source::format(const Formatter& formatter, const std::vector<Range>& characterRanges) const {
  std::vector<Replacement> replacements = formatter.getFormatReplacements(text_, characterRanges);
  return Source(Utils::applyReplacements(text_, replacements), moved(replacements));
}

}  // namespace zd::StringWrapper
