// UnitSearch: where the next of a few given UTF-16 units stands in a text.
// Line breaks, comment ends and escapes are looked for in every text the
// system reads, several times over, so the search tests eight units at once:
// with SSE2 on x86-64, where one mask of the block tells the exact offset of
// the first match, with the compiler's vector types elsewhere on GCC and
// Clang, and four at once in a 64-bit word on other compilers.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/Text.h"

namespace zd {

#if defined(__SSE2__)
namespace unit_search {
// Bit 2j and 2j + 1 of the mask stand for unit j of the eight at p: set
// when it equals a, b or c.
inline uint32_t matchMask(const char16_t* p, __m128i a, __m128i b, __m128i c) {
  const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i equal =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, a), _mm_cmpeq_epi16(units, b)), _mm_cmpeq_epi16(units, c));
  return static_cast<uint32_t>(_mm_movemask_epi8(equal));
}
}  // namespace unit_search
#endif

// Whether one of the four units packed in a word (the first in its low
// bits) is c.
inline bool wordHoldsUnit(uint64_t units, char16_t c) {
  constexpr uint64_t kOnes = 0x0001000100010001u;
  constexpr uint64_t kHighs = 0x8000800080008000u;
  const uint64_t v = units ^ (kOnes * c);
  return ((v - kOnes) & ~v & kHighs) != 0;
}

// The offset of the first unit at or after from that equals one of the
// given units (up to four: the quotes, backslashes and line ends a reader
// of literals stops at), or the text's length.
template <typename... Units>
inline size_t findAnyUnit(StringView text, size_t from, Units... units) {
  static_assert(sizeof...(Units) >= 1 && sizeof...(Units) <= 4);
  const char16_t* p = text.data();
  const size_t n = text.size();
  size_t i = from;
#if defined(__SSE2__)
  const __m128i wanted[] = {_mm_set1_epi16(static_cast<short>(units))...};
  for (; i + 8 <= n; i += 8) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i equal = _mm_cmpeq_epi16(block, wanted[0]);
    for (size_t k = 1; k < sizeof...(Units); ++k) equal = _mm_or_si128(equal, _mm_cmpeq_epi16(block, wanted[k]));
    const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(equal));
    if (mask != 0) return i + static_cast<size_t>(std::countr_zero(mask)) / 2;
  }
#elif defined(__GNUC__)
  typedef uint16_t Block __attribute__((vector_size(16)));
  const Block wanted[] = {Block{units, units, units, units, units, units, units, units}...};
  for (; i + 8 <= n; i += 8) {
    Block block;
    std::memcpy(&block, p + i, sizeof block);
    auto equal = block == wanted[0];
    for (size_t k = 1; k < sizeof...(Units); ++k) equal |= block == wanted[k];
    uint64_t halves[2];
    std::memcpy(halves, &equal, sizeof halves);
    if ((halves[0] | halves[1]) != 0) break;
  }
#else
  for (; i + 4 <= n; i += 4) {
    uint64_t block;
    std::memcpy(&block, p + i, sizeof block);
    if ((wordHoldsUnit(block, units) || ...)) break;
  }
#endif
  for (; i < n; ++i) {
    if (((p[i] == units) || ...)) return i;
  }
  return n;
}

// The offset of the first unit at or after from that equals a, b or c, or
// the text's length.
inline size_t findUnit(StringView text, size_t from, char16_t a, char16_t b, char16_t c) {
  return findAnyUnit(text, from, a, b, c);
}

// The same for one unit: sixteen units a step, as a byte mask of both
// blocks, where most steps find none (a quote in a text).
inline size_t findUnit(StringView text, size_t from, char16_t a) {
  size_t i = from;
#if defined(__SSE2__)
  const char16_t* p = text.data();
  const size_t n = text.size();
  const __m128i va = _mm_set1_epi16(static_cast<short>(a));
  for (; i + 16 <= n; i += 16) {
    const __m128i low = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), va);
    const __m128i high = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8)), va);
    // Each unit's all-ones or zero packs into one byte: bit j is unit j.
    const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
    if (mask != 0) return i + static_cast<size_t>(std::countr_zero(mask));
  }
#endif
  return findUnit(text, i, a, a, a);
}

// The offset of the last unit before end that equals a or b, or npos: a
// search backwards, eight units a step (the start of the line that holds a
// position).
inline size_t findLastUnit(StringView text, size_t end, char16_t a, char16_t b) {
  const char16_t* p = text.data();
  size_t i = std::min(end, text.size());
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi16(static_cast<short>(a));
  const __m128i vb = _mm_set1_epi16(static_cast<short>(b));
  for (; i >= 8; i -= 8) {
    const uint32_t mask = unit_search::matchMask(p + i - 8, va, vb, vb);
    // The highest bit set is the second of the last matching unit's two.
    if (mask != 0) return i - 8 + static_cast<size_t>(31 - std::countl_zero(mask)) / 2;
  }
#endif
  while (i > 0) {
    --i;
    if (p[i] == a || p[i] == b) return i;
  }
  return StringView::npos;
}

// Calls fn(i) for the offset i of every unit of the text that equals a or
// b, in order: one pass over the whole text for a reader that wants every
// match (the line starts of a text), without a search started per match.
template <class Fn>
inline void forEachUnit(StringView text, char16_t a, char16_t b, Fn&& fn) {
  const char16_t* p = text.data();
  const size_t n = text.size();
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi16(static_cast<short>(a));
  const __m128i vb = _mm_set1_epi16(static_cast<short>(b));
  // Sixteen units a step, one test for both blocks: most steps hold no
  // match. One bit per unit, the even bits of the two byte masks.
  for (; i + 16 <= n; i += 16) {
    uint32_t mask =
        (unit_search::matchMask(p + i, va, vb, vb) | unit_search::matchMask(p + i + 8, va, vb, vb) << 16) & 0x55555555u;
    for (; mask != 0; mask &= mask - 1) fn(i + static_cast<size_t>(std::countr_zero(mask)) / 2);
  }
#endif
  for (; i < n; ++i) {
    if (p[i] == a || p[i] == b) fn(i);
  }
}

}  // namespace zd
