// UnitSearch: where the next of a few given UTF-16 units stands in a text.
// Line breaks, comment ends and escapes are looked for in every text the
// system reads, several times over, so the search tests eight units at once
// with the compiler's vector types where it has them (GCC and Clang, on
// x86-64 and ARM64 alike) and four at once in a 64-bit word elsewhere.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/Text.h"

namespace zd {

// The offset of the first unit at or after from that equals a, b or c, or
// the text's length.
inline size_t findUnit(StringView text, size_t from, char16_t a, char16_t b, char16_t c) {
  const char16_t* p = text.data();
  const size_t n = text.size();
  size_t i = from;
#if defined(__GNUC__)
  typedef uint16_t Units __attribute__((vector_size(16)));
  const Units va = {a, a, a, a, a, a, a, a};
  const Units vb = {b, b, b, b, b, b, b, b};
  const Units vc = {c, c, c, c, c, c, c, c};
  for (; i + 8 <= n; i += 8) {
    Units units;
    std::memcpy(&units, p + i, sizeof units);
    auto equal = (units == va) | (units == vb) | (units == vc);
    uint64_t halves[2];
    std::memcpy(halves, &equal, sizeof halves);
    if ((halves[0] | halves[1]) != 0) break;
  }
#else
  constexpr uint64_t kOnes = 0x0001000100010001u;
  constexpr uint64_t kHighs = 0x8000800080008000u;
  // Some 16-bit lane of v is zero.
  auto hasZeroUnit = [](uint64_t v) { return ((v - kOnes) & ~v & kHighs) != 0; };
  for (; i + 4 <= n; i += 4) {
    uint64_t units;
    std::memcpy(&units, p + i, sizeof units);
    if (hasZeroUnit(units ^ (kOnes * a)) || hasZeroUnit(units ^ (kOnes * b)) || hasZeroUnit(units ^ (kOnes * c))) {
      break;
    }
  }
#endif
  for (; i < n; ++i) {
    if (p[i] == a || p[i] == b || p[i] == c) return i;
  }
  return n;
}

}  // namespace zd
