// Text: the system's string type and the conversions at its edges. Source
// text is held as UTF-16 because every position, length and column counts
// UTF-16 units; UTF-8 is decoded on input and encoded on output only.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zd {

using String = std::u16string;
using StringView = std::u16string_view;

// Decodes UTF-8. Returns nothing when the bytes are not well-formed UTF-8
// (overlong forms, surrogates and code points above U+10FFFF included).
std::optional<String> decodeUtf8(std::string_view bytes);
// The same; when the bytes are not well-formed, *badOffset is set to the
// offset of the first byte of the first ill-formed sequence.
std::optional<String> decodeUtf8(std::string_view bytes, size_t* badOffset);

// Decodes UTF-8 that is known to be valid (program literals, messages);
// ill-formed sequences become U+FFFD.
String fromUtf8(std::string_view bytes);

// Encodes UTF-16 as UTF-8; a lone surrogate becomes U+FFFD, as Java's
// encoder writes '?' for it we prefer the replacement character.
std::string toUtf8(StringView text);

// Encodes the start of text as toUtf8 does into out[0, room), room being at
// least 4 bytes, for writers with a buffer of their own: the number of units
// taken, with the bytes written in `written`. A surrogate pair is never
// split.
size_t toUtf8Piece(StringView text, char* out, size_t room, size_t& written);

// Decimal text of a number, as Java's Integer.toString and Long.toString.
String toString16(int64_t value);

// The code point at index i and the number of units it takes (1 or 2).
char32_t codePointAt(StringView text, size_t i, int* units = nullptr);

// Appends a code point as one or two UTF-16 units.
void appendCodePoint(String& out, char32_t cp);

// Whether two texts hold the same units; for long texts, faster than the
// standard library's unit-by-unit comparison of UTF-16 strings.
inline bool sameText(StringView a, StringView b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

// Whether two views stand for the very same units (the same place and
// length), which spares comparing a text with itself.
inline bool sameView(StringView a, StringView b) { return a.data() == b.data() && a.size() == b.size(); }

inline bool contains(StringView text, StringView part) { return text.find(part) != StringView::npos; }
inline bool contains(StringView text, char16_t c) { return text.find(c) != StringView::npos; }

// Java's String.indexOf and lastIndexOf: -1 when absent.
inline int indexOf(StringView text, char16_t c, size_t from = 0) {
  size_t i = text.find(c, from);
  return i == StringView::npos ? -1 : static_cast<int>(i);
}
inline int indexOf(StringView text, StringView part, size_t from = 0) {
  size_t i = text.find(part, from);
  return i == StringView::npos ? -1 : static_cast<int>(i);
}
inline int lastIndexOf(StringView text, char16_t c) {
  size_t i = text.rfind(c);
  return i == StringView::npos ? -1 : static_cast<int>(i);
}
inline int lastIndexOf(StringView text, char16_t c, int from) {
  if (from < 0) return -1;
  size_t i = text.rfind(c, static_cast<size_t>(from));
  return i == StringView::npos ? -1 : static_cast<int>(i);
}

// Java's String.hashCode: the 31-based polynomial over the UTF-16 units,
// in wrapping 32-bit arithmetic.
int32_t javaHashCode(StringView text);

// Joins parts with a separator.
String join(const std::vector<String>& parts, StringView separator);

// Java's String.split on one literal character, keeping trailing empty parts
// only when keepTrailing is set (Java drops them).
std::vector<String> splitOn(StringView text, char16_t separator, bool keepTrailing = false);

// Repeats a text n times.
String repeat(StringView text, int n);

// Length of a text as Java's int.
inline int length(StringView text) { return static_cast<int>(text.size()); }

}  // namespace zd
