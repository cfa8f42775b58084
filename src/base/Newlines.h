// Newlines: the line-separator rules used everywhere. Separators are tested
// in the order "\r\n", "\n", "\r", so "\r\n" is always taken whole; a text
// without any line break is given "\n".
#pragma once

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "base/Text.h"
#include "base/UnitSearch.h"

namespace zd::Newlines {

inline constexpr StringView BREAKS[] = {u"\r\n", u"\n", u"\r"};

// The offset of the first '\r' or '\n' at or after from, or the text's
// length.
inline size_t findBreak(StringView text, size_t from) { return findUnit(text, from, u'\n', u'\r', u'\r'); }

// Whether the two positions (in either order) lie on one line, lines broken
// as the front end's line map breaks them: no break stands between them, the
// "\n" of a "\r\n" belonging to the line its "\r" ends.
inline bool onOneLine(StringView text, size_t from, size_t to) {
  if (from > to) std::swap(from, to);
  to = std::min(to, text.size());
  if (to > 0 && to < text.size() && text[to] == u'\n' && text[to - 1] == u'\r') --to;
  return findBreak(text.substr(0, to), from) >= to;
}

// Whether the text is one separator; asked of every text the writer gets,
// most of them tokens, which the first unit settles.
inline bool isNewline(StringView s) {
  if (s.empty() || (s[0] != u'\n' && s[0] != u'\r')) return false;
  return s.size() == 1 || (s.size() == 2 && s[0] == u'\r' && s[1] == u'\n');
}
// Number of line separators ("\r\n" counts once).
int count(StringView s);
bool containsBreaks(StringView s);
// Offset just past the first separator, or -1.
int firstBreak(StringView s);
// Length (2 or 1) of the separator starting at idx, or -1.
int hasNewlineAt(StringView input, int idx);
// The separator the line ends with, or nothing.
std::optional<StringView> getLineEnding(StringView line);
// The separator of the first line break, "\n" when there is none.
StringView guessLineSeparator(StringView text);

// Yields 0, then the offset just past every separator.
class LineOffsetIterator {
 public:
  explicit LineOffsetIterator(StringView input) : input_(input) {}
  bool hasNext() const { return curr_ != -1; }
  int next();

 private:
  void advance();
  StringView input_;
  int curr_ = 0;
  int idx_ = 0;
};

// Yields the lines, each with its separator; no empty line after a final break.
class LineIterator {
 public:
  explicit LineIterator(StringView input);
  bool hasNext() const { return idx_ < static_cast<int>(input_.size()); }
  StringView next();

 private:
  StringView input_;
  LineOffsetIterator indices_;
  int idx_ = 0;
};

inline LineOffsetIterator lineOffsetIterator(StringView s) { return LineOffsetIterator(s); }
inline LineIterator lineIterator(StringView s) { return LineIterator(s); }

// All lines at once, as lineIterator yields them.
std::vector<StringView> lines(StringView s);

}  // namespace zd::Newlines
