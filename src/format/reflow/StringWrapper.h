// StringWrapper: string reflow, the pass after layout that rewrites string
// literals to fit the column limit: over-long literals become concatenations
// of literals that fit, adjacent literals on one line are joined, and text
// blocks are re-indented. The driver runs at most five passes, each of which
// takes the reflower's edits, applies them, lets the formatter lay out the
// edited regions again, and proves that the program still means the same by
// comparing the printed trees of the old and the new text parsed with
// constant string concatenations folded.
//
// Cheap line-by-line pre-tests keep a text without long lines, text blocks
// or adjacent literals from ever being parsed. Character ranges that the
// caller wants treated (StringWrapper::Source) are carried through every
// edit by the range operations here, which the formatter's partial
// formatting uses too.
//
// The entry points that take a Formatter live in a source file of their
// own; the passes themselves take the formatter's layout as a value.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "base/Range.h"
#include "base/RangeMap.h"
#include "base/RangeSet.h"
#include "base/Text.h"
#include "format/reflow/StringWrapperSource.h"
#include "frontend/lex/TokenKind.h"
#include "frontend/parse/JavaParser.h"
#include "java/JavaFormatterOptions.h"
#include "java/Replacement.h"

namespace zd {
class Formatter;
class ParseCache;
}  // namespace zd

namespace zd::StringWrapper {

// Entry points. Each throws FormatterException when a text does not parse
// or when a pass would change what the program means.
Source wrap(int columnLimit, const Source& input, const Formatter& formatter);
// For a text known to be formatted already.
Source wrapFormatted(int columnLimit, const Source& input, const Formatter& formatter);
// At most five passes; only the first sees alreadyFormatted. beforeLayouts,
// when given, runs once, as soon as a pass has found edits: before the
// layouts and texts that are reflow's peak of memory.
Source wrap(int columnLimit, const Source& input, const Formatter& formatter, bool alreadyFormatted,
            const std::function<void()>& beforeLayouts = nullptr);
// One pass: reflow, lay out the edited regions again, verify.
Source wrapOnce(int columnLimit, const Source& input, const Formatter& formatter, bool alreadyFormatted);

// The formatter as the passes see it: the indent width of continuation
// lines (four times the style's indentation multiplier) and the layout of
// chosen character ranges of a source (Source::format).
struct ReflowLayout {
  int indentWidth;
  std::function<Source(const Source&, const std::vector<Range>&)> format;
  // The parses the passes share with the layout, if any.
  ParseCache* parses = nullptr;
  // The same as format, also handing out, where it can, the layout of that
  // source for other ranges of it, kept while the function lives; absent,
  // every layout is a call of format.
  using Again = std::function<std::optional<Source>(const std::vector<Range>&)>;
  std::function<Source(const Source&, const std::vector<Range>&, Again&)> formatKeeping = nullptr;
};
// The passes over any layout; the overloads above use the formatter's.
Source wrap(int columnLimit, const Source& input, const ReflowLayout& layout, bool alreadyFormatted,
            const std::function<void()>& beforeLayouts = nullptr);
Source wrapOnce(int columnLimit, const Source& input, const ReflowLayout& layout, bool alreadyFormatted);
// The most passes wrap runs.
inline constexpr int kMaxReflowPasses = 5;

// The indent width reflow lays its literals out with: four columns for
// each indentation step of the style. The formatter's edits worked out
// ahead are noted under it, so both ask here.
inline int indentWidthOf(const JavaFormatterOptions& options) { return 4 * options.indentationMultiplier(); }

// The reflow edits of a text: text blocks re-indented, long literals split,
// adjacent literals joined, in that order, into one map.
// The parse comes from parses when given; edits the cache has noted for
// the text (ParseCache::noteReflowEdits) need none.
ReflowEdits getReflowReplacements(int columnLimit, int indentWidth, StringView text, ParseCache* parses = nullptr);
// The same over a shared text, which the cache's parse may keep.
ReflowEdits getReflowReplacements(int columnLimit, int indentWidth, const std::shared_ptr<const String>& text,
                                  ParseCache* parses);

// The text parsed by the front end, with constant string concatenations
// folded into one literal or kept as written. Throws FormatterException
// with the parser's error diagnostics.
frontend::ParseResult parse(StringView text, bool allowStringFolding);

// Pre-tests over the raw text. A line includes its line break.
bool mayHaveLongLiteral(int columnLimit, StringView line);
bool mayHaveJoinableLiterals(StringView line);
bool needWrapping(int columnLimit, StringView text);
// The lexical pre-test, for a text that needWrapping let through: scans
// the whole text and tells whether some token could give an edit: a text
// block, a string literal on a line longer than the column limit, or a
// string literal, "+" and a string literal on one line. False only for a
// scan that is complete and clean (ScannedText); the scan can then be
// handed to the parse.
bool tokensMayNeedWrapping(int columnLimit, frontend::ScannedText& scan);
// That test token by token, for a walk over any token list of the text:
// each token's kind and offsets, in order, the first string literal that
// could give an edit answering true.
class LiteralPretest {
 public:
  LiteralPretest(int columnLimit, StringView text) : columnLimit_(columnLimit), text_(text) {}
  bool mayNeedWrapping(frontend::TokenKind kind, int pos, int endPos, bool isTextBlock) {
    // Most tokens are neither a literal nor a "+": of such a token only its
    // kind is read again, by the token after it.
    if (kind != frontend::TokenKind::STRINGLITERAL && kind != frontend::TokenKind::PLUS) {
      previousKind_ = kind;
      literalBeforePlusEnd_ = -1;
      return false;
    }
    return literalOrPlus(kind, pos, endPos, isTextBlock);
  }

 private:
  // The test of a literal or a "+".
  bool literalOrPlus(frontend::TokenKind kind, int pos, int endPos, bool isTextBlock);
  // The reflower measures a literal's line from its start to the break
  // after the literal, breaks being "\n" and "\r" as in the line map.
  bool onLongLine(int pos, int endPos) const;
  bool onOneLine(int from, int to) const;

  int columnLimit_;
  StringView text_;
  // The token before (none yet: a kind that is neither a literal nor a
  // "+"), and the end of the string literal before a "+" just taken, -1
  // when there is none.
  frontend::TokenKind previousKind_ = frontend::TokenKind::ERROR;
  bool previousIsTextBlock_ = false;
  int previousEnd_ = -1;
  int literalBeforePlusEnd_ = -1;
};
// Whether a range touches a line that reflow may change: a line that may
// hold a long literal or joinable literals, or a line of a text block.
bool linesNeedWrapping(int columnLimit, StringView text, const RangeSet& ranges);

// Ranges and positions through replacements (ascending, not overlapping).
// toStart: a position strictly inside a replaced region goes to the start
// of its new text, else to its end.
int movePosition(int position, const std::vector<Replacement>& replacements, bool toStart);
RangeSet moveRanges(const RangeSet& ranges, const std::vector<Replacement>& replacements);
// Some range of a shares a position with b; touching at an end does not count.
bool hasOverlap(const RangeSet& a, const RangeSet& b);

// The text with the edits applied.
String applyReplacements(StringView text, const ReflowEdits& edits);
// Where the new texts of the edits stand in the edited text, in ascending
// order (empty for an edit that deletes).
std::vector<Range> rangesAfterAppliedReplacements(const ReflowEdits& edits);
// The edits as a list of replacements, ascending.
std::vector<Replacement> toReplacements(const ReflowEdits& edits);

}  // namespace zd::StringWrapper
