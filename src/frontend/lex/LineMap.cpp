#include "frontend/lex/LineMap.h"

#include <algorithm>

#include "base/UnitSearch.h"

namespace zd::frontend {

LineMap::LineMap(StringView text) : text_(text) {
  // Lines run about forty units in source text; the estimate spares most
  // of the regrowth of a list built one start at a time.
  starts_.reserve(text.size() / 32 + 2);
  starts_.push_back(0);
  const size_t n = text.size();
  size_t pastBreak = 0;  // the '\n' of a "\r\n" lies before it and is no break of its own
  forEachUnit(text, u'\n', u'\r', [&](size_t i) {
    if (i < pastBreak) return;
    pastBreak = i + (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n' ? 2 : 1);
    starts_.push_back(static_cast<int>(pastBreak));
  });
}

int LineMap::lineIndexOf(int pos) const {
  const int* const starts = starts_.data();
  const size_t n = starts_.size();
  const size_t last = lastLine_.load(std::memory_order_relaxed);
  if (last < n && starts[last] <= pos) {
    if (last + 1 == n || pos < starts[last + 1]) return static_cast<int>(last);
    if (last + 2 == n || pos < starts[last + 2]) {
      lastLine_.store(last + 1, std::memory_order_relaxed);
      return static_cast<int>(last + 1);
    }
  }
  // The number of line starts at or before pos, less one: the range is
  // halved with a conditional move rather than a branch.
  const int* base = starts;
  for (size_t k = n; k > 1;) {
    const size_t half = k / 2;
    base = base[half] <= pos ? base + half : base;
    k -= half;
  }
  const int index = static_cast<int>(base - starts) - (*base <= pos ? 0 : 1);
  if (index >= 0) lastLine_.store(static_cast<size_t>(index), std::memory_order_relaxed);
  return index;
}

int LineMap::getLineNumber(int pos) const {
  if (starts_.empty()) return 1;
  return std::max(1, lineIndexOf(pos) + 1);
}

int LineMap::getColumnNumber(int pos) const { return pos - starts_[getLineNumber(pos) - 1] + 1; }

int LineMap::getExpandedColumnNumber(int pos) const {
  int start = starts_[getLineNumber(pos) - 1];
  int column = 0;
  int end = std::min(pos, static_cast<int>(text_.size()));
  for (int i = start; i < end; ++i) {
    if (text_[i] == u'\t') {
      column = (column / 8 + 1) * 8;
    } else {
      ++column;
    }
  }
  return column + std::max(0, pos - end) + 1;
}

int LineMap::getStartPosition(int line) const {
  if (line < 1) return 0;
  if (line > getLineCount()) return static_cast<int>(text_.size());
  return starts_[line - 1];
}

}  // namespace zd::frontend
