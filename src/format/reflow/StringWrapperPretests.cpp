// The pre-tests of string reflow: plain character tests over the raw lines,
// so that a text that cannot need reflow is never parsed.
#include <algorithm>
#include <span>

#include "base/Newlines.h"
#include "base/UnitSearch.h"
#include "format/Utils.h"
#include "format/reflow/StringWrapper.h"
#include "frontend/lex/JavaScanner.h"

namespace zd::StringWrapper {

namespace {

constexpr StringView kTextBlockDelimiter = u"\"\"\"";

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Whether the '+' at plus stands between two quotes, blanks aside: it may
// join two literals.
bool plusBetweenQuotes(StringView text, size_t plus) {
  size_t left = plus;
  while (left > 0 && isBlank(text[left - 1])) --left;
  size_t right = plus + 1;
  while (right < text.size() && isBlank(text[right])) ++right;
  return left > 0 && text[left - 1] == u'"' && right < text.size() && text[right] == u'"';
}

// The offset of the first unit at or after from that is a quote, a '+' or
// a line break, or the text's length.
size_t findQuotePlusOrBreak(StringView text, size_t from) { return findAnyUnit(text, from, u'"', u'+', u'\n', u'\r'); }

}  // namespace

bool mayHaveLongLiteral(int columnLimit, StringView line) { return length(line) > columnLimit && contains(line, u'"'); }

bool mayHaveJoinableLiterals(StringView line) {
  for (int plus = indexOf(line, u'+'); plus != -1; plus = indexOf(line, u'+', plus + 1)) {
    if (plusBetweenQuotes(line, static_cast<size_t>(plus))) return true;
  }
  return false;
}

bool needWrapping(int columnLimit, StringView text) {
  // Each test needs a quote on the line: lines without one are passed over
  // as the search for the next quote runs past them. The search resumes
  // past a line's break, so the quote it finds is the first of its line:
  // the line's start is searched for from it, and one walk from it over the
  // quotes and '+'s of the line up to its break tests for a delimiter and
  // for joinable literals and finds the line's end, eight units a step, as
  // every quote they look for lies there (a "+" before it has none to its
  // left).
  const size_t n = text.size();
  for (size_t quote = findUnit(text, 0, u'"'); quote < n;) {
    const size_t lastBreak = findLastUnit(text, quote, u'\n', u'\r');
    const size_t start = lastBreak == StringView::npos ? 0 : lastBreak + 1;
    size_t i = quote;
    while (i < n) {
      const char16_t c = text[i];
      if (c == u'"') {
        if (text.substr(i, kTextBlockDelimiter.size()) == kTextBlockDelimiter) return true;
      } else if (c == u'+') {
        // No break is blank, so the walks around it stay on the line.
        if (plusBetweenQuotes(text, i)) return true;
      } else {
        break;  // the line's break
      }
      i = findQuotePlusOrBreak(text, i + 1);
    }
    // A line includes its break, "\r\n" whole.
    size_t end = i;
    if (end < n) end += text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n' ? 2 : 1;
    if (static_cast<int>(end - start) > columnLimit) return true;  // mayHaveLongLiteral: a quote is on it
    quote = findUnit(text, end, u'"');
  }
  return false;
}

bool LiteralPretest::onLongLine(int pos, int endPos) const {
  // The breaks around the literal, searched for eight units a step: the
  // lines of a resource bundle hold a few literals each.
  const size_t lastBreak = findLastUnit(text_, static_cast<size_t>(pos), u'\n', u'\r');
  const size_t start = lastBreak == StringView::npos ? 0 : lastBreak + 1;
  const size_t end = findUnit(text_, static_cast<size_t>(endPos), u'\n', u'\r', u'\r');
  return static_cast<int>(end - start) > columnLimit_;
}

bool LiteralPretest::onOneLine(int from, int to) const {
  return Newlines::onOneLine(text_, static_cast<size_t>(from), static_cast<size_t>(to));
}

bool LiteralPretest::literalOrPlus(frontend::TokenKind kind, int pos, int endPos, bool isTextBlock) {
  using frontend::TokenKind;
  const bool found =
      kind == TokenKind::STRINGLITERAL &&
      (isTextBlock || onLongLine(pos, endPos) || (literalBeforePlusEnd_ >= 0 && onOneLine(literalBeforePlusEnd_, pos)));
  literalBeforePlusEnd_ =
      kind == TokenKind::PLUS && previousKind_ == TokenKind::STRINGLITERAL && !previousIsTextBlock_ ? previousEnd_ : -1;
  previousKind_ = kind;
  previousIsTextBlock_ = isTextBlock;
  previousEnd_ = endPos;
  return found;
}

bool tokensMayNeedWrapping(int columnLimit, frontend::ScannedText& scan) {
  using frontend::Token;
  frontend::JavaScanner& scanner = scan.scanner();
  // The scan goes on to the end all the same, for the parse to walk: it is
  // made at once, a chunk of tokens at a time, and the test then reads the
  // chunks up to the first token that answers it. A text with an edit
  // mostly has one early, and a step of the scanner per token had cost
  // about a fifth of the scan after it.
  scanner.scanToEnd();
  LiteralPretest pretest(columnLimit, scanner.text());
  bool found = false;
  // Every token but the last, EOF: the scan is a fresh one (both callers
  // make it for this test), and its first token stays its current one.
  size_t left = scanner.scannedTokenCount() - 1;
  for (size_t chunk = 0; left > 0 && !found; ++chunk) {
    std::span<const Token> tokens = scanner.scannedChunk(chunk);
    tokens = tokens.first(std::min(left, tokens.size()));
    left -= tokens.size();
    for (const Token& token : tokens) {
      if (pretest.mayNeedWrapping(token.kind, token.pos, token.endPos, token.isTextBlock)) {
        found = true;
        break;
      }
    }
  }
  // Whatever the scan could not read, the parse decides.
  return found || !scan.isCompleteAndClean();
}

bool linesNeedWrapping(int columnLimit, StringView text, const RangeSet& ranges) {
  RangeSet lines;
  bool inTextBlock = false;
  int i = 0;
  for (auto it = Newlines::lineIterator(text); it.hasNext(); ++i) {
    StringView line = it.next();
    bool marked = mayHaveLongLiteral(columnLimit, line) || mayHaveJoinableLiterals(line);
    bool hasDelimiter = contains(line, kTextBlockDelimiter);
    // Every line from one that opens a text block to the next line holding a
    // delimiter is marked, both ends included.
    if (!inTextBlock && hasDelimiter) {
      inTextBlock = true;
      marked = true;
    } else if (inTextBlock) {
      marked = true;
      if (hasDelimiter) inTextBlock = false;
    }
    if (marked) lines.add(Range::closedOpen(i, i + 1));
  }
  return hasOverlap(ranges, Utils::lineRangesToCharRanges(text, lines));
}

}  // namespace zd::StringWrapper
