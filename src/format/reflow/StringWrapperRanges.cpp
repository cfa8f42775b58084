// Character ranges and positions carried through edits, and the edits of
// reflow applied to a text.
#include "format/reflow/StringWrapper.h"

namespace zd::StringWrapper {

int movePosition(int position, const std::vector<Replacement>& replacements, bool toStart) {
  int offset = 0;
  for (const Replacement& r : replacements) {
    int start = r.getReplaceRange().lowerEndpoint();
    int end = r.getReplaceRange().upperEndpoint();
    int n = length(r.getReplacementString());
    if (end < position || (end == position && start < position)) {
      // The replaced text lies wholly before the position.
      offset += n - (end - start);
    } else if (start < position) {
      // The position lies strictly inside the replaced text.
      return toStart ? start + offset : start + offset + n;
    } else {
      // The replacement starts at or after the position (an insertion
      // exactly at the position included).
      return position + offset;
    }
  }
  return position + offset;
}

RangeSet moveRanges(const RangeSet& ranges, const std::vector<Replacement>& replacements) {
  RangeSet moved;
  for (const Range& range : ranges.asRanges()) {
    Range canonical = range.canonical();
    int lo = movePosition(canonical.lowerEndpoint(), replacements, true);
    int hi = movePosition(canonical.upperEndpoint(), replacements, false);
    // A range whose text was wholly replaced by nothing becomes empty and
    // is not kept.
    if (lo < hi) moved.add(Range::closedOpen(lo, hi));
  }
  return moved;
}

bool hasOverlap(const RangeSet& a, const RangeSet& b) {
  for (const Range& range : a.asRanges()) {
    if (b.intersects(range)) return true;
  }
  return false;
}

String applyReplacements(StringView text, const ReflowEdits& edits) {
  if (edits.isEmpty()) return String(text);
  // The edits never overlap, so the result is put together front to back;
  // it is the same as replacing from the last edit to the first.
  // Reserved to its exact length (literals split grow the text), the result
  // has no room to spare while the next layout runs.
  size_t size = text.size();
  edits.forEach([&](const Range& range, const String& replacement) {
    size += replacement.size() - static_cast<size_t>(range.upperEndpoint() - range.lowerEndpoint());
  });
  String out;
  out.reserve(size);
  size_t copied = 0;
  edits.forEach([&](const Range& range, const String& replacement) {
    size_t lo = static_cast<size_t>(range.lowerEndpoint());
    size_t hi = static_cast<size_t>(range.upperEndpoint());
    out.append(text.substr(copied, lo - copied));
    out += replacement;
    copied = hi;
  });
  if (copied < text.size()) out.append(text.substr(copied));
  return out;
}

std::vector<Range> rangesAfterAppliedReplacements(const ReflowEdits& edits) {
  std::vector<Range> out;
  int offset = 0;
  edits.forEach([&](const Range& range, const String& replacement) {
    int lo = range.lowerEndpoint();
    int hi = range.upperEndpoint();
    int n = length(replacement);
    Range placed = Range::closedOpen(lo + offset, lo + offset + n);
    // A set: two deletions can land on the same place.
    if (out.empty() || out.back() != placed) out.push_back(placed);
    offset += n - (hi - lo);
  });
  return out;
}

std::vector<Replacement> toReplacements(const ReflowEdits& edits) {
  std::vector<Replacement> out;
  out.reserve(edits.size());
  edits.forEach([&](const Range& range, const String& replacement) {
    out.push_back(Replacement::create(range.lowerEndpoint(), range.upperEndpoint(), replacement));
  });
  return out;
}

}  // namespace zd::StringWrapper
