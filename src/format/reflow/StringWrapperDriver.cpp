// The reflow passes: each reflows, lets the layout lay out the edited
// regions again, and is proven by comparing the printed trees of the old
// and the new text parsed with constant string concatenations folded.
#include <optional>

#include "base/FormatterException.h"
#include "format/reflow/StringWrapper.h"
#include "frontend/lex/JavaScanner.h"
#include "frontend/tree/Pretty.h"
#include "java/JavaParsing.h"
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

// The tree of a parse with folding off, printed as a parse with folding on
// would make it, once the parse is known to have no errors.
String checkedFoldedTree(const frontend::ParseResult& parsed) {
  JavaParsing::checkErrors(parsed);
  return frontend::printFoldedTree(parsed.getCompilationUnit());
}

// The same over the cache: the tree that a parse with folding on would
// make, printed from the parse with folding off (frontend::printFoldedTree)
// that the reflower and the layout read, so that a text is parsed once for
// all three. The cache mostly holds that parse already (the reflower's of
// the text the pass starts from); where it does not, the parse it makes
// stays for the next reader of the text, walking the scan the cache kept of
// it, if any, and keeping that scan for the tokenizer of a later layout.
// With scanning, a text without such a scan is scanned for the parse, and
// the scan kept the same way.
std::shared_ptr<const String> printedTree(const std::shared_ptr<const String>& text, ParseCache* parses,
                                          bool scanning = false) {
  if (!parses) return std::make_shared<const String>(printedTree(*text));
  std::unique_ptr<frontend::ScannedText> scan = parses->takeScan(text);
  std::shared_ptr<const String> printed =
      parses->printedFoldedTree(text, [&text, &scan, parses, scanning](StringView, frontend::ScannedText*) {
        if (!scan && scanning) {
          scan = std::make_unique<frontend::ScannedText>(*text);
          // The parse walks only a scan that has reached the end.
          frontend::JavaScanner& scanner = scan->scanner();
          while (scanner.token().kind != frontend::TokenKind::EOF_) scanner.nextToken();
        }
        return checkedFoldedTree(*parses->parse(text, std::move(scan), true));
      });
  // A tree printed already leaves the scan unread.
  if (scan) parses->keepScan(text, std::move(scan));
  return printed;
}

// The same for a text that nothing has read yet, scanning it for the
// parse and keeping the scan for the next reader of the text, the
// tokenizer of its layout, to walk.
std::shared_ptr<const String> printedTreeKeepingScan(const std::shared_ptr<const String>& text, ParseCache& parses) {
  return printedTree(text, &parses, true);
}

// The scan of a text reflowed from base, made from base's scan outside
// the windows of the edits rather than scanned from its first unit, kept
// for the reflowed text's print and tokenizer to walk.
void keepDerivedScan(std::unique_ptr<frontend::ScannedText> baseScan, const Source& base, const ReflowEdits& edits,
                     const Source& reflowed, ParseCache& parses) {
  if (!baseScan || !baseScan->isCleanScanOf(base.text()) || reflowed.sharedText() == base.sharedText()) return;
  std::vector<frontend::TextEdit> textEdits;
  textEdits.reserve(edits.size());
  edits.forEach([&](const Range& range, const String& replacement) {
    textEdits.push_back(
        frontend::TextEdit{range.lowerEndpoint(), range.upperEndpoint(), static_cast<int>(replacement.size())});
  });
  parses.keepScan(reflowed.sharedText(),
                  frontend::ScannedText::derive(std::move(baseScan), reflowed.text(), textEdits));
}

// What a pass knows of the next one. The next pass starts from this
// pass's result: it finds the reflow edits of that text and lays out their
// regions. When the result is the very text this pass laid out last (the
// layout changed nothing), both come from that layout while it is at hand,
// instead of a layout of the same text all over again.
struct NextPass {
  Source source;  // the result it is for
  ReflowEdits edits;
  // The layout of the edits' regions, when there are edits and the kept
  // layout could answer them.
  std::optional<Source> formatted;
  // Whether the result is known to pass the line pre-test (needWrapping),
  // which reads every line of the text.
  bool needsWrapping = false;
};

Source wrapPass(int columnLimit, const Source& input, const ReflowLayout& layout, bool alreadyFormatted,
                std::optional<NextPass>* next, const std::function<void()>& beforeLayouts = nullptr);

}  // namespace

Source wrap(int columnLimit, const Source& input, const ReflowLayout& layout, bool alreadyFormatted,
            const std::function<void()>& beforeLayouts) {
  std::optional<NextPass> next;
  // Only the first pass can be the first to find edits: a later pass runs
  // only where the first changed the text.
  Source result = wrapPass(columnLimit, input, layout, alreadyFormatted, &next, beforeLayouts);
  if (!sameText(result.text(), input.text())) {
    for (int pass = 2; pass <= kMaxReflowPasses; ++pass) {
      // Every later pass runs as if the text were not formatted.
      Source following = wrapPass(columnLimit, result, layout, false, &next);
      bool unchanged = sameText(following.text(), result.text());
      result = std::move(following);
      if (unchanged) break;
    }
  }
  // A scan kept for a proof that did not come goes with the passes.
  if (layout.parses) layout.parses->dropScan();
  return result;
}

Source wrapOnce(int columnLimit, const Source& input, const ReflowLayout& layout, bool alreadyFormatted) {
  Source result = wrapPass(columnLimit, input, layout, alreadyFormatted, nullptr);
  if (layout.parses) layout.parses->dropScan();
  return result;
}

namespace {

Source wrapPass(int columnLimit, const Source& input, const ReflowLayout& layout, bool alreadyFormatted,
                std::optional<NextPass>* next, const std::function<void()>& beforeLayouts) {
  std::optional<NextPass> known;
  if (next && *next && (*next)->source.sharedText() == input.sharedText() &&
      (*next)->source.ranges() == input.ranges()) {
    known = std::move(*next);
  }
  if (next) next->reset();

  // Known to have no edits, whether or not it passes the line pre-test, the
  // pass has nothing to do.
  if (known && known->edits.isEmpty()) return input;
  if (!(known && known->needsWrapping) && !needWrapping(columnLimit, input.text())) return input;
  ReflowEdits edits =
      known ? std::move(known->edits) : input.reflowReplacements(columnLimit, layout.indentWidth, layout.parses);
  if (edits.isEmpty()) return input;
  if (beforeLayouts) beforeLayouts();
  // The proof prints the tree of the text the pass starts from, which is
  // the input wherever the layout of the edited regions leaves it as it
  // stands, as it nearly always does: that tree is printed before the
  // layouts of the reflowed text, its parse walking the scan of the input
  // that the reflower's parse kept, or the layout of the input's regions
  // (which tokenizes the input walking that same scan, or scans it and
  // keeps the scan), rather than scanning the input again in the proof.
  // What fails here fails again in the proof.
  // The scan of the input outlives the print for the scan of the reflowed
  // text, when that is made of the input, to be derived from it.
  std::unique_ptr<frontend::ScannedText> inputScan;
  // The input's tree printed ahead of the layout of its regions, if it is.
  std::shared_ptr<const String> inputTree;
  auto printInputAhead = [&] {
    if (!layout.parses) return;
    if (!inputTree && !input.unchangedBy(edits)) {
      try {
        // An input formatted already has had its parse let go by the
        // formatter: the parse made here scans it and keeps the scan.
        printedTree(input.sharedText(), layout.parses, !layout.parses->holds(input.text()));
      } catch (const FormatterException&) {
      }
    }
    inputScan = layout.parses->takeScan(input.sharedText());
    layout.parses->dropScan();
  };
  const bool laysOutInput = !alreadyFormatted && !(known && known->formatted);
  if (!laysOutInput) printInputAhead();
  if (laysOutInput && layout.parses && !input.unchangedBy(edits) && layout.parses->holds(input.text())) {
    // The layout of the input's regions reads the reflower's parse of the
    // input for its walk, and the proof for the input's tree, which is
    // printed here instead, ahead, and held apart from the cache (which
    // would have the layout let the input's scan go, the scan the reflowed
    // text's is derived from): the layout then lets the parse go once it
    // has walked it, a parse being about three times the tree's memory. A
    // later pass starts from the text whose tree the pass before printed.
    try {
      inputTree = layout.parses->heldPrintedFoldedTree(input.text());
      if (!inputTree) {
        inputTree = std::make_shared<const String>(checkedFoldedTree(*layout.parses->parse(input.sharedText())));
      }
      layout.parses->noteParseWalkedOnly(input.sharedText());
    } catch (const FormatterException&) {
    }
  }

  Source base = input;
  bool mayBeUnchanged = true;
  if (!alreadyFormatted) {
    // Lay out the regions the edits would touch first, then reflow what the
    // layout made of them.
    Source formatted = laysOutInput ? layout.format(input, rangesOf(edits)) : std::move(*known->formatted);
    if (!sameText(formatted.text(), input.text())) {
      inputScan.reset();
      inputTree.reset();
      base = std::move(formatted);
      edits = base.reflowReplacements(columnLimit, layout.indentWidth, layout.parses);
      mayBeUnchanged = false;
    } else if (laysOutInput) {
      printInputAhead();
    }
  }
  if (mayBeUnchanged && base.unchangedBy(edits)) return base;

  Source reflowed = base.apply(edits);
  const std::vector<Range> placed = rangesAfterAppliedReplacements(edits);
  // The proof's trees are printed before the layout of the reflowed text,
  // which mostly leaves that text as it is (four times in five over the
  // JDK): the layout's parse then keeps no scan through the layout for the
  // proof, and the scan the reflowed tree's print takes is the one the
  // layout's tokenizer walks. Where the layout changes the text, that print
  // is spent in vain. What fails here fails again in the proof.
  std::shared_ptr<const String> expectedAhead;
  if (layout.parses) {
    try {
      expectedAhead = inputTree ? std::move(inputTree) : printedTree(base.sharedText(), layout.parses);
      std::unique_ptr<frontend::ScannedText> baseScan = inputScan && base.sharedText() == input.sharedText()
                                                            ? std::move(inputScan)
                                                            : layout.parses->takeScan(base.sharedText());
      inputScan.reset();
      layout.parses->dropScan();
      keepDerivedScan(std::move(baseScan), base, edits, reflowed, *layout.parses);
      std::shared_ptr<const String> reflowedAhead = printedTreeKeepingScan(reflowed.sharedText(), *layout.parses);
      // Where the trees are the same, as where the proof holds they are,
      // the one the cache keeps stands for both through the layout, instead
      // of two copies of a text as long as the program.
      if (sameText(*reflowedAhead, *expectedAhead)) expectedAhead = std::move(reflowedAhead);
    } catch (const FormatterException&) {
    }
  }
  // What the next pass asks of the reflowed text when the layout leaves it
  // as it stands (the line pre-test, then the reflow edits), answered
  // ahead while the reflower's parse of it is at hand. Where the next pass
  // has nothing to do, nothing reads that parse after the layout's walk
  // (the proof's tree of the text is printed already): the layout lets it
  // go once walked, instead of holding it beside the layout's memory.
  // Where the layout changes the text, the answer is spent in vain.
  std::optional<bool> wrapsAhead;
  std::optional<ReflowEdits> nextEdits;
  if (next && layout.parses) {
    wrapsAhead = needWrapping(columnLimit, reflowed.text());
    try {
      if (*wrapsAhead) nextEdits = reflowed.reflowReplacements(columnLimit, layout.indentWidth, layout.parses);
      if (!*wrapsAhead || nextEdits->isEmpty()) layout.parses->noteParseWalkedOnly(reflowed.sharedText());
    } catch (const FormatterException&) {
      // The same failure comes again after this pass's proof.
      nextEdits.reset();
    }
  }
  ReflowLayout::Again again;
  Source reformatted =
      next && layout.formatKeeping ? layout.formatKeeping(reflowed, placed, again) : layout.format(reflowed, placed);
  Source result = std::move(reflowed);
  if (!sameText(reformatted.text(), result.text())) {
    again = nullptr;
    // The layout moved the pieces: the edits are computed once more on the
    // new text. When they change it, their regions are laid out once more
    // too, or a break that only the edited text needed would stay (a joined
    // literal that now fits after the "=" it was broken from); the next pass
    // would not see it, since its pre-test finds nothing to reflow.
    ReflowEdits moreEdits = reformatted.reflowReplacements(columnLimit, layout.indentWidth, layout.parses);
    result = reformatted.apply(moreEdits);
    if (!sameText(result.text(), reformatted.text())) {
      // The reflower's parse of the laid out text kept its scan.
      if (layout.parses) {
        keepDerivedScan(layout.parses->takeScan(reformatted.sharedText()), reformatted, moreEdits, result,
                        *layout.parses);
      }
      result = layout.format(result, rangesAfterAppliedReplacements(moreEdits));
    } else if (next && result.ranges() == reformatted.ranges()) {
      // Edits that put back what they replace (a text block indented as it
      // stands) leave the text whose edits they are, within the same ranges:
      // they are the next pass's edits, found without a reflower of that
      // text once more.
      *next = NextPass{result, std::move(moreEdits), std::nullopt};
    }
  } else if (nextEdits) {
    // What fails here fails again in the next pass, after this pass's proof.
    try {
      NextPass ahead{result, std::move(*nextEdits), std::nullopt, true};
      if (again && !ahead.edits.isEmpty()) ahead.formatted = again(rangesOf(ahead.edits));
      *next = std::move(ahead);
    } catch (const FormatterException&) {
      next->reset();
    }
  } else if (wrapsAhead && !*wrapsAhead) {
    // The layout left the reflowed text as it stands, and that text fails
    // the line pre-test: the next pass, which starts from it, has no edits.
    *next = NextPass{result, {}, std::nullopt};
  } else if (again && (wrapsAhead ? *wrapsAhead : needWrapping(columnLimit, result.text()))) {
    // What fails here fails again in the next pass, after this pass's proof.
    try {
      NextPass ahead{result, result.reflowReplacements(columnLimit, layout.indentWidth, layout.parses), std::nullopt,
                     true};
      if (!ahead.edits.isEmpty()) ahead.formatted = again(rangesOf(ahead.edits));
      *next = std::move(ahead);
    } catch (const FormatterException&) {
      next->reset();
    }
  }
  // The kept layout goes before the proof's parses come.
  again = nullptr;

  std::shared_ptr<const String> expected =
      expectedAhead ? std::move(expectedAhead) : printedTree(base.sharedText(), layout.parses);
  std::shared_ptr<const String> actual = printedTree(result.sharedText(), layout.parses);
  // The printed trees are as long as the program: compared as memory, not
  // unit by unit as the string's own comparison of UTF-16 text does.
  if (actual != expected && !sameText(*actual, *expected)) {
    if (next) next->reset();
    throw FormatterException(u"Something has gone terribly wrong. Please file a bug: " + fromUtf8(ZD_NEW_ISSUE_URL) +
                             u"\n\n=== Actual: ===\n" + *actual + u"\n=== Expected: ===\n" + *expected + u"\n");
  }
  return result;
}

}  // namespace

}  // namespace zd::StringWrapper
