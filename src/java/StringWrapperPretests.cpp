// The pre-tests of string reflow: plain character tests over the raw lines,
// so that a text that cannot need reflow is never parsed.
#include "core/Newlines.h"
#include "java/StringWrapper.h"
#include "java/Utils.h"

namespace zd::StringWrapper {

namespace {

constexpr StringView kTextBlockDelimiter = u"\"\"\"";

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

bool mayHaveLongLiteral(int columnLimit, StringView line) { return length(line) > columnLimit && contains(line, u'"'); }

bool mayHaveJoinableLiterals(StringView line) {
  const int n = length(line);
  for (int plus = indexOf(line, u'+'); plus != -1; plus = indexOf(line, u'+', plus + 1)) {
    int left = plus - 1;
    while (left >= 0 && isBlank(line[left])) --left;
    int right = plus + 1;
    while (right < n && isBlank(line[right])) ++right;
    if (left >= 0 && right < n && line[left] == u'"' && line[right] == u'"') return true;
  }
  return false;
}

bool needWrapping(int columnLimit, StringView text) {
  for (auto it = Newlines::lineIterator(text); it.hasNext();) {
    StringView line = it.next();
    if (mayHaveLongLiteral(columnLimit, line) || contains(line, kTextBlockDelimiter) || mayHaveJoinableLiterals(line)) {
      return true;
    }
  }
  return false;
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
