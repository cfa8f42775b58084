/*
 * Converts text between UTF-8 bytes and UTF-16 units, with helpers that hash, join, split and
 * repeat UTF-16 text. decodeUtf8 stops at the first ill-formed sequence, while fromUtf8 tries it
 * on the whole input and goes sequence by sequence only if that fails. Encoding happens in
 * toUtf8Piece, which fills a bounded buffer; toUtf8 measures the exact length first, then calls it
 * until the text is used up. The measuring and the writing must agree on the size of each unit.
 */
#include "base/Text.h"

#include <algorithm>
#include <cstring>

#include "base/AsciiRuns.h"
#include "base/Utf8Sequence.h"

namespace zd {

std::optional<String> decodeUtf8(std::string_view bytes) { return decodeUtf8(bytes, nullptr); }

std::optional<String> decodeUtf8(std::string_view bytes, size_t* badOffset) {
  // No sequence gives more units than it has bytes, so the units are written
  // in place and the text cut to their number at the end; every input is
  // decoded here, and a push per unit would cost more than the decoding.
  String out(bytes.size(), u'\0');
  char16_t* o = out.data();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t i = 0;
  const size_t n = bytes.size();
  auto fail = [badOffset](size_t at) -> std::optional<String> {
    if (badOffset) *badOffset = at;
    return std::nullopt;
  };
  while (i < n) {
    // Runs of ASCII are most of every source text.
    const size_t ascii = widenAsciiRun(p + i, n - i, o);
    i += ascii;
    o += ascii;
    if (i == n) break;
    char32_t cp;
    const int length = readUtf8Sequence(p, n, i, &cp);
    // readUtf8Sequence gives 0 for a byte below 0x80 too, so this relies on the run above ending
    // only at a non-ASCII byte.
    if (length == 0) return fail(i);
    if (cp < 0x10000) {
      *o++ = static_cast<char16_t>(cp);
    } else {
      *o++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
    i += static_cast<size_t>(length);
  }
  // The three bytes E2 82 AC give one unit, so two of the three reserved units are cut here.
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

String fromUtf8(std::string_view bytes) {
  if (auto decoded = decodeUtf8(bytes)) return *decoded;
  String out;
  size_t i = 0;
  while (i < bytes.size()) {
    // Decode one sequence at a time; replace what does not decode.
    size_t len = 1;
    // The lead byte alone sets the length to try; a stray continuation byte keeps length 1 and
    // fails to decode.
    unsigned char b0 = static_cast<unsigned char>(bytes[i]);
    if ((b0 & 0xE0) == 0xC0)
      len = 2;
    else if ((b0 & 0xF0) == 0xE0)
      len = 3;
    else if ((b0 & 0xF8) == 0xF0)
      len = 4;
    // The length is compared first because substr would quietly shorten a sequence cut off by the
    // end of the input.
    auto one = len <= bytes.size() - i ? decodeUtf8(bytes.substr(i, len)) : std::nullopt;
    if (one) {
      out += *one;
      i += len;
    } else {
      out.push_back(u'\uFFFD');
      // Only one byte is skipped, so a good character after a broken sequence survives: E2 82 41
      // gives U+FFFD twice, then "A".
      ++i;
    }
  }
  return out;
}

size_t toUtf8Piece(StringView text, char* out, size_t room, size_t& written) {
  size_t i = 0;
  written = 0;
  // Four bytes is the longest encoding, so testing once per round covers every write below. With
  // less room the function takes nothing and returns 0.
  while (i < text.size() && written + 4 <= room) {
    const size_t ascii = narrowAsciiRun(text.data() + i, std::min(text.size() - i, room - written), out + written);
    i += ascii;
    written += ascii;
    // The ASCII run may have used up the room, so it is tested again before a longer character is
    // written.
    if (i == text.size() || written + 4 > room) break;
    char32_t c = text[i++];
    if (c < 0x80) {
      out[written++] = static_cast<char>(c);
      continue;
    }
    // A high surrogate at the very end of text counts as lone, so a caller that cuts its text must
    // not cut inside a pair.
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    // The branches write the lead and middle bytes, and the shared last line adds the low six
    // bits: U+00E9 gives C3, then A9.
    if (c < 0x800) {
      out[written++] = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      out[written++] = static_cast<char>(0xE0 | (c >> 12));
      out[written++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      out[written++] = static_cast<char>(0xF0 | (c >> 18));
      out[written++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out[written++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out[written++] = static_cast<char>(0x80 | (c & 0x3F));
  }
  return i;
}

std::string toUtf8(StringView text) {
  // The length first, so that the bytes are written in place, with no check
  // of the room per byte.
  size_t length = 0;
  // The loop's own increment steps over the unit measured after each ASCII run; a pair needs one
  // more step.
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t ascii = asciiRunLength(text.data() + i, text.size() - i);
    length += ascii;
    i += ascii;
    if (i == text.size()) break;
    char16_t c = text[i];
    if (c < 0x80) {
      length += 1;
    } else if (c < 0x800) {
      length += 2;
    } else if (c <= 0xDBFF && c >= 0xD800 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      length += 4;
      ++i;
    } else {
      length += 3;  // also a lone surrogate, written as U+FFFD
    }
  }
  std::string bytes(length, '\0');
  size_t written;
  // Every piece but the last stops with room for fewer than 4 bytes left.
  size_t done = 0;
  char* out = bytes.data();
  while (done < text.size()) {
    size_t room = length - static_cast<size_t>(out - bytes.data());
    // toUtf8Piece would make no progress with so little room, so the end goes through a 4-byte
    // buffer. The exact length ensures the copy fits. This can take several rounds: "a" and U+00E9
    // need 3 bytes, and the first round writes only the "a".
    if (room < 4) {
      char tail[4];
      done += toUtf8Piece(text.substr(done), tail, sizeof tail, written);
      std::memcpy(out, tail, written);
    } else {
      done += toUtf8Piece(text.substr(done), out, room, written);
    }
    out += written;
  }
  return bytes;
}

String toString16(int64_t value) {
  std::string s = std::to_string(value);
  return String(s.begin(), s.end());
}

// The index must be below the text's size. A lone surrogate is returned unchanged as one unit, not
// replaced as in toUtf8.
char32_t codePointAt(StringView text, size_t i, int* units) {
  char32_t c = text[i];
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
    if (units) *units = 2;
    return 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  if (units) *units = 1;
  return c;
}

void appendCodePoint(String& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // The 20 bits left are split in halves: U+10FFFF leaves 0xFFFFF and becomes DBFF DFFF.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

int32_t javaHashCode(StringView text) {
  uint32_t h = 0;
  // Unsigned arithmetic makes the overflow wrap, where signed overflow would be undefined. "ab"
  // gives 31 * 97 + 98 = 3105.
  for (char16_t c : text) h = 31 * h + c;
  return static_cast<int32_t>(h);
}

String join(const std::vector<String>& parts, StringView separator) {
  String out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

std::vector<String> splitOn(StringView text, char16_t separator, bool keepTrailing) {
  std::vector<String> parts;
  size_t start = 0;
  // The index runs one past the last unit so that the end of the text closes the final part.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (!keepTrailing) {
    while (parts.size() > 1 && parts.back().empty()) parts.pop_back();
    // A text of separators alone, such as ",,", gives no parts, but an empty text keeps its one
    // empty part.
    if (parts.size() == 1 && parts[0].empty() && !text.empty()) parts.clear();
  }
  return parts;
}

// A zero or negative count gives an empty text.
String repeat(StringView text, int n) {
  String out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

}  // namespace zd
