/*
 * Applies replacements to a text, and turns sets of line numbers into the character ranges those
 * lines cover. Both work in UTF-16 units of the input and leave their arguments unchanged.
 */
#include "java/Utils.h"

#include <algorithm>
#include <string>

#include "core/Errors.h"
#include "core/Newlines.h"

namespace zd::Utils {

String applyReplacements(StringView input, const std::vector<Replacement>& replacements) {
  std::vector<const Replacement*> sorted;
  sorted.reserve(replacements.size());
  for (const Replacement& r : replacements) sorted.push_back(&r);
  // Working from the back keeps the offsets of replacements still to come valid as the text
  // changes length. With equal starts the given order holds, so inserting "x" then "y" at 3 yields
  // "yx".
  std::stable_sort(sorted.begin(), sorted.end(), [](const Replacement* a, const Replacement* b) {
    return a->getReplaceRange().lowerEndpoint() > b->getReplaceRange().lowerEndpoint();
  });
  String text(input);
  for (const Replacement* r : sorted) {
    int start = r->getReplaceRange().lowerEndpoint();
    int end = r->getReplaceRange().upperEndpoint();
    if (start < 0 || static_cast<size_t>(start) > text.size() || start > end) {
      throw IndexError("start " + std::to_string(start) + ", end " + std::to_string(end) + ", length " +
                       std::to_string(text.size()));
    }
    // An end past the text is cut to its length, whereas a start past it has already thrown.
    size_t stop = std::min(static_cast<size_t>(end), text.size());
    text.replace(static_cast<size_t>(start), stop - static_cast<size_t>(start), r->getReplacementString());
  }
  return text;
}

RangeSet lineRangesToCharRanges(StringView input, const RangeSet& lineRanges) {
  std::vector<int> starts;
  for (auto it = Newlines::lineOffsetIterator(input); it.hasNext();) starts.push_back(it.next());
  const int lineCount = static_cast<int>(starts.size());
  // A sentinel one past the end, so a range through the last line ends at
  // the input's end.
  starts.push_back(length(input) + 1);

  // Lines are taken in closed-open form, the form callers pass.
  RangeSet canonical;
  for (const Range& r : lineRanges.asRanges()) canonical.add(r.canonical());
  // Clipping keeps both endpoints within the table; an upper endpoint of lineCount picks the
  // sentinel.
  RangeSet clipped = canonical.subRangeSet(Range::closedOpen(0, lineCount));
  RangeSet result;
  for (const Range& r : clipped.asRanges()) {
    result.add(Range::closedOpen(starts[r.lowerEndpoint()], starts[r.upperEndpoint()] - 1));
  }
  return result;
}

}  // namespace zd::Utils
