// Utils: the two text operations that the formatting entry points, string
// reflow and the per-file task share: applying replacements to a text, and
// turning line ranges into character ranges. Both are pure and thread-safe.
#pragma once

#include <vector>

#include "base/RangeSet.h"
#include "base/Text.h"
#include "java/Replacement.h"

namespace zd::Utils {

// The input with every replacement applied. Replacements are applied from the
// one that starts last to the one that starts first (a stable order, so two
// at the same start are applied in list order and the later one ends up in
// front), each at offsets of the text as it stands then. A start past the end
// of that text is an index error; an end past it means the end.
String applyReplacements(StringView input, const std::vector<Replacement>& replacements);

// The character ranges, closed-open, that cover the given 0-based lines of
// the input. Each range ends one character before the next line starts, so a
// line's final "\n" (or a lone "\r"; of "\r\n" only the "\n") is left out,
// and a range through the last line ends at the input's end. Lines that do
// not exist are clipped away.
RangeSet lineRangesToCharRanges(StringView input, const RangeSet& lineRanges);

}  // namespace zd::Utils
