#include "frontend/lex/LineMap.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zd::frontend {

LineMap::LineMap(StringView text) : text_(text) {
  starts_.push_back(0);
  const char16_t* p = text.data();
  const size_t n = text.size();
  // A break at i starts the next line; the '\n' of a "\r\n" starts none, as
  // it lies before the start its '\r' gave.
  auto addBreak = [&](size_t i) {
    if (static_cast<int>(i) < starts_.back()) return;
    starts_.push_back(static_cast<int>(p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n' ? i + 2 : i + 1));
  };
  size_t i = 0;
#if defined(__SSE2__)
  // Eight units at a time: a bit per unit marks the breaks of the block,
  // which are then taken in order, so that the text is read once however
  // short its lines are.
  const __m128i newline = _mm_set1_epi16(u'\n');
  const __m128i carriageReturn = _mm_set1_epi16(u'\r');
  for (; i + 8 <= n; i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i isBreak = _mm_or_si128(_mm_cmpeq_epi16(units, newline), _mm_cmpeq_epi16(units, carriageReturn));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(isBreak, _mm_setzero_si128())));
    for (; mask != 0; mask &= mask - 1) addBreak(i + static_cast<size_t>(std::countr_zero(mask)));
  }
#endif
  for (; i < n; ++i) {
    if (p[i] == u'\n' || p[i] == u'\r') addBreak(i);
  }
}

int LineMap::getLineNumber(int pos) const {
  auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
  return std::max(1, static_cast<int>(it - starts_.begin()));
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
