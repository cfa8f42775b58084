// Utf8Sequence: one multi-byte UTF-8 sequence read and checked, by the rules
// every input is held to: a lead byte of two to four bytes, continuation
// bytes after it, the shortest form, no surrogate and nothing past
// U+10FFFF. The decoder of texts and the main thread's check of every input
// read (which counts units and writes nothing) share it, so that what one
// accepts the other does.
#pragma once

#include <cstddef>

namespace zd {

// The length in bytes of the well-formed sequence that starts at p[i] of
// p[0, n), a byte of 0x80 or more, with its code point in *codePoint; 0 when
// the sequence is ill-formed.
inline int readUtf8Sequence(const unsigned char* p, size_t n, size_t i, char32_t* codePoint) {
  const unsigned char b0 = p[i];
  char32_t cp;
  int extra;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    cp = b0 & 0x1F;
    extra = 1;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    cp = b0 & 0x0F;
    extra = 2;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    cp = b0 & 0x07;
    extra = 3;
    min = 0x10000;
  } else {
    return 0;
  }
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= n) return 0;
    const unsigned char b = p[i + k];
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *codePoint = cp;
  return extra + 1;
}

}  // namespace zd
