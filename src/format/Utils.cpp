#include "format/Utils.h"

#include <algorithm>
#include <string>

#include "base/Errors.h"
#include "base/Newlines.h"

namespace zd::Utils {

namespace {

[[noreturn]] void badStart(int start, int end, size_t length) {
  throw IndexError("start " + std::to_string(start) + ", end " + std::to_string(end) + ", length " +
                   std::to_string(length));
}

// Applies the edits one by one, each to the text the earlier ones left. This
// is the meaning of a list of replacements; the one-pass form below gives the
// same text whenever no edit reaches into the place of one applied before it.
String applyInTurn(StringView input, const std::vector<const Replacement*>& order) {
  String text(input);
  for (const Replacement* r : order) {
    int start = r->getReplaceRange().lowerEndpoint();
    int end = r->getReplaceRange().upperEndpoint();
    if (start < 0 || static_cast<size_t>(start) > text.size() || start > end) badStart(start, end, text.size());
    size_t stop = std::min(static_cast<size_t>(end), text.size());
    text.replace(static_cast<size_t>(start), stop - static_cast<size_t>(start), r->getReplacementString());
  }
  return text;
}

}  // namespace

String applyReplacements(StringView input, const std::vector<Replacement>& replacements) {
  // The order of application: the latest start first; equal starts in list
  // order.
  std::vector<const Replacement*> order;
  order.reserve(replacements.size());
  for (const Replacement& r : replacements) order.push_back(&r);
  std::stable_sort(order.begin(), order.end(), [](const Replacement* a, const Replacement* b) {
    return a->getReplaceRange().lowerEndpoint() > b->getReplaceRange().lowerEndpoint();
  });

  // When every edit ends at or before the start of the one applied before it,
  // no edit sees another's text, and the result can be put together front to
  // back in one pass instead of moving the tail of the text once per edit.
  for (size_t i = 1; i < order.size(); ++i) {
    if (order[i]->getReplaceRange().upperEndpoint() > order[i - 1]->getReplaceRange().lowerEndpoint()) {
      return applyInTurn(input, order);
    }
  }
  if (!order.empty()) {
    const Range& last = order.front()->getReplaceRange();
    if (static_cast<size_t>(last.lowerEndpoint()) > input.size()) {
      badStart(last.lowerEndpoint(), last.upperEndpoint(), input.size());
    }
    const Range& first = order.back()->getReplaceRange();
    if (first.lowerEndpoint() < 0) badStart(first.lowerEndpoint(), first.upperEndpoint(), input.size());
  }
  // The exact length of the result, the edits being apart: the text passed
  // on to the next pass, and kept through its layout, has no room to spare.
  size_t size = input.size();
  for (const Replacement* r : order) {
    const Range& range = r->getReplaceRange();
    const size_t hi = std::min(static_cast<size_t>(range.upperEndpoint()), input.size());
    size += r->getReplacementString().size() - (hi - std::min(static_cast<size_t>(range.lowerEndpoint()), hi));
  }
  String text;
  text.reserve(size);
  size_t copied = 0;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const Range& range = (*it)->getReplaceRange();
    text.append(input.substr(copied, static_cast<size_t>(range.lowerEndpoint()) - copied));
    text += (*it)->getReplacementString();
    copied = std::min(static_cast<size_t>(range.upperEndpoint()), input.size());
  }
  text.append(input.substr(copied));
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
  RangeSet clipped = canonical.subRangeSet(Range::closedOpen(0, lineCount));
  RangeSet result;
  for (const Range& r : clipped.asRanges()) {
    result.add(Range::closedOpen(starts[r.lowerEndpoint()], starts[r.upperEndpoint()] - 1));
  }
  return result;
}

}  // namespace zd::Utils
