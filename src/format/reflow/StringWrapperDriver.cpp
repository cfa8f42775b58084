// The reflow passes: each reflows, lets the layout lay out the edited
// regions again, and is proven by comparing the printed trees of the old
// and the new text parsed with constant string concatenations folded.
#include "base/FormatterException.h"
#include "format/reflow/StringWrapper.h"
#include "frontend/tree/Pretty.h"
#include "java/ParseCache.h"

// The page for new issue reports, named in the message of a failed proof.
#ifndef ZD_NEW_ISSUE_URL
#define ZD_NEW_ISSUE_URL "https://github.com/zoruduzav/zoruduzav/issues/new"
#endif

namespace zd::StringWrapper {

namespace {

std::vector<Range> rangesOf(const ReflowEdits& edits) {
  std::vector<Range> out;
  out.reserve(edits.size());
  edits.forEach([&](const Range& range, const String&) { out.push_back(range); });
  return out;
}

String printedTree(StringView text) {
  frontend::ParseResult parsed = parse(text, true);
  return frontend::printTree(parsed.getCompilationUnit());
}

String printedTree(const std::shared_ptr<const String>& text, ParseCache* parses) {
  if (!parses) return printedTree(*text);
  return parses->printedFoldedTree(text, [](StringView t) { return printedTree(t); });
}

}  // namespace

Source wrap(int columnLimit, const Source& input, const ReflowLayout& layout, bool alreadyFormatted) {
  Source result = wrapOnce(columnLimit, input, layout, alreadyFormatted);
  if (sameText(result.text(), input.text())) return result;
  for (int pass = 2; pass <= kMaxReflowPasses; ++pass) {
    // Every later pass runs as if the text were not formatted.
    Source next = wrapOnce(columnLimit, result, layout, false);
    bool unchanged = sameText(next.text(), result.text());
    result = std::move(next);
    if (unchanged) break;
  }
  return result;
}

Source wrapOnce(int columnLimit, const Source& input, const ReflowLayout& layout, bool alreadyFormatted) {
  if (!needWrapping(columnLimit, input.text())) return input;
  ReflowEdits edits = input.reflowReplacements(columnLimit, layout.indentWidth, layout.parses);
  if (edits.isEmpty()) return input;

  Source base = input;
  bool mayBeUnchanged = true;
  if (!alreadyFormatted) {
    // Lay out the regions the edits would touch first, then reflow what the
    // layout made of them.
    Source formatted = layout.format(input, rangesOf(edits));
    if (!sameText(formatted.text(), input.text())) {
      base = std::move(formatted);
      edits = base.reflowReplacements(columnLimit, layout.indentWidth, layout.parses);
      mayBeUnchanged = false;
    }
  }
  if (mayBeUnchanged && base.unchangedBy(edits)) return base;

  Source reflowed = base.apply(edits);
  Source reformatted = layout.format(reflowed, rangesAfterAppliedReplacements(edits));
  Source result = std::move(reflowed);
  if (!sameText(reformatted.text(), result.text())) {
    // The layout moved the pieces: the edits are computed once more on the
    // new text. When they change it, their regions are laid out once more
    // too, or a break that only the edited text needed would stay (a joined
    // literal that now fits after the "=" it was broken from); the next pass
    // would not see it, since its pre-test finds nothing to reflow.
    ReflowEdits again = reformatted.reflowReplacements(columnLimit, layout.indentWidth, layout.parses);
    result = reformatted.apply(again);
    if (!sameText(result.text(), reformatted.text())) {
      result = layout.format(result, rangesAfterAppliedReplacements(again));
    }
  }

  String expected = printedTree(base.sharedText(), layout.parses);
  String actual = printedTree(result.sharedText(), layout.parses);
  if (actual != expected) {
    throw FormatterException(u"Something has gone terribly wrong. Please file a bug: " + fromUtf8(ZD_NEW_ISSUE_URL) +
                             u"\n\n=== Actual: ===\n" + actual + u"\n=== Expected: ===\n" + expected + u"\n");
  }
  return result;
}

}  // namespace zd::StringWrapper
