// AsciiRuns: the conversions between UTF-8 and UTF-16 spend nearly all of
// their time on runs of ASCII, most of every source text. These helpers
// copy the leading ASCII run of a piece sixteen characters at a time (bytes
// widened to units, or units narrowed to bytes) and stop where a character
// needs the caller's own encoding or decoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zd {

// Widens the leading ASCII bytes of in[0, n) into out, one unit per byte;
// the number of bytes copied (n when all are ASCII).
inline size_t widenAsciiRun(const unsigned char* in, size_t n, char16_t* out) {
  size_t i = 0;
#if defined(__GNUC__)
  typedef uint8_t Bytes __attribute__((vector_size(8)));
  typedef uint16_t Units __attribute__((vector_size(16)));
  for (; i + 16 <= n; i += 16) {
    uint64_t words[2];
    std::memcpy(words, in + i, sizeof words);
    if (((words[0] | words[1]) & 0x8080808080808080u) != 0) break;
    Bytes low;
    Bytes high;
    std::memcpy(&low, &words[0], sizeof low);
    std::memcpy(&high, &words[1], sizeof high);
    const Units lowUnits = __builtin_convertvector(low, Units);
    const Units highUnits = __builtin_convertvector(high, Units);
    std::memcpy(out + i, &lowUnits, sizeof lowUnits);
    std::memcpy(out + i + 8, &highUnits, sizeof highUnits);
  }
#endif
  for (; i < n && in[i] < 0x80; ++i) out[i] = in[i];
  return i;
}

#if defined(__GNUC__)
// Eight units in one vector.
typedef uint16_t EightUnits __attribute__((vector_size(16)));

// Whether the sixteen units at in are all ASCII; they are loaded into low
// and high (the first and last eight) for the caller to narrow.
inline bool sixteenAsciiUnits(const char16_t* in, EightUnits* low, EightUnits* high) {
  std::memcpy(low, in, sizeof *low);
  std::memcpy(high, in + 8, sizeof *high);
  const EightUnits above = (*low | *high) & 0xFF80;
  uint64_t halves[2];
  std::memcpy(halves, &above, sizeof halves);
  return (halves[0] | halves[1]) == 0;
}
#endif

// Narrows the leading ASCII units of in[0, n) into out, one byte per unit;
// the number of units copied (n when all are ASCII).
inline size_t narrowAsciiRun(const char16_t* in, size_t n, char* out) {
  size_t i = 0;
#if defined(__GNUC__)
  typedef uint8_t Bytes __attribute__((vector_size(8)));
  for (; i + 16 <= n; i += 16) {
    EightUnits low;
    EightUnits high;
    if (!sixteenAsciiUnits(in + i, &low, &high)) break;
    const Bytes lowBytes = __builtin_convertvector(low, Bytes);
    const Bytes highBytes = __builtin_convertvector(high, Bytes);
    std::memcpy(out + i, &lowBytes, sizeof lowBytes);
    std::memcpy(out + i + 8, &highBytes, sizeof highBytes);
  }
#endif
  for (; i < n && in[i] < 0x80; ++i) out[i] = static_cast<char>(in[i]);
  return i;
}

// The length of the leading ASCII run of in[0, n).
inline size_t asciiRunLength(const char16_t* in, size_t n) {
  size_t i = 0;
#if defined(__GNUC__)
  EightUnits low;
  EightUnits high;
  while (i + 16 <= n && sixteenAsciiUnits(in + i, &low, &high)) i += 16;
#endif
  while (i < n && in[i] < 0x80) ++i;
  return i;
}

// The length of the leading ASCII run of the bytes in[0, n), eight at a
// time.
inline size_t asciiRunLength(const unsigned char* in, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, in + i, sizeof word);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  while (i < n && in[i] < 0x80) ++i;
  return i;
}

// The offset past the spaces that stand at `from` in in[0, n) in groups of
// four, the indentation of most lines; `from` when fewer than four do.
inline size_t skipFourSpaceGroups(const char16_t* in, size_t from, size_t n) {
  // Four UTF-16 spaces read as one 64-bit word, whatever the byte order.
  constexpr uint64_t kFourSpaces = 0x0020002000200020u;
  size_t i = from;
  for (; i + 4 <= n; i += 4) {
    uint64_t units;
    std::memcpy(&units, in + i, sizeof units);
    if (units != kFourSpaces) break;
  }
  return i;
}

}  // namespace zd
