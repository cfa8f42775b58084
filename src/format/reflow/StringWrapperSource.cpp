/*
 * Turns a text and its optional ranges into reflow edits, and edits into a new source. Edits are
 * computed over the whole text and filtered by range afterwards. Their offsets count in the text
 * they came from, so they must be applied to a source holding that same text.
 */
#include "format/reflow/StringWrapperSource.h"

#include <algorithm>
#include <functional>

#include "format/reflow/StringWrapper.h"

namespace zd::StringWrapper {

ReflowEdits Source::reflowReplacements(int columnLimit, int indentWidth, ParseCache* parses) const {
  return withinRanges(getReflowReplacements(columnLimit, indentWidth, text_, parses));
}

ReflowEdits Source::withinRanges(const ReflowEdits& edits) const {
  if (!ranges_) return edits;
  // Partial formatting never rewrites a literal outside the ranges.
  ReflowEdits kept;
  edits.forEach([&](const Range& range, const String& replacement) {
    // Appending at the end works because forEach visits the edits in ascending order.
    if (ranges_->intersects(range)) kept.putAfterLast(range, replacement);
  });
  return kept;
}

bool Source::holds(const Range& range, StringView replacement) const {
  const int lo = range.lowerEndpoint();
  const int hi = range.upperEndpoint();
  // The bounds tests come first, since substr throws when lo is past the end.
  return lo >= 0 && hi <= length(text()) && sameText(StringView(text()).substr(lo, hi - lo), replacement);
}

bool Source::unchangedBy(const ReflowEdits& edits) const {
  bool unchanged = true;
  edits.forEach([&](const Range& range, const String& replacement) {
    if (unchanged && !holds(range, replacement)) unchanged = false;
  });
  return unchanged;
}

bool Source::unchangedBy(const std::vector<Replacement>& replacements) const {
  return std::ranges::all_of(
      replacements, [this](const Replacement& r) { return holds(r.getReplaceRange(), r.getReplacementString()); });
}

// Ranges move even when the text stays: an edit at [3, 8) putting back its five units widens the
// range [5, 10) to [3, 10).
Source Source::apply(const ReflowEdits& edits) const {
  // Edits that put back what they replace leave the text, shared, as it is.
  if (unchangedBy(edits)) return Source(text_, moved(toReplacements(edits)));
  return Source(applyReplacements(text(), edits), moved(toReplacements(edits)));
}

std::optional<RangeSet> Source::moved(const std::vector<Replacement>& replacements) const {
  // Absent must stay absent: an empty set would make withinRanges drop every edit instead of
  // keeping all.
  if (!ranges_) return std::nullopt;
  return moveRanges(*ranges_, replacements);
}

size_t Source::hash() const {
  size_t h = std::hash<String>()(text());
  size_t r = 0;
  if (ranges_) {
    for (const Range& range : ranges_->asRanges()) r = r * 31 + range.hash();
  }
  return 31 * h + r;
}

String Source::toString() const {
  return u"Source[text=" + text() + u", ranges=" + (ranges_ ? ranges_->toString() : String(u"null")) + u"]";
}

}  // namespace zd::StringWrapper
