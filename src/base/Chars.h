// Chars: every character class the system tests, each defined once. Java's
// Character predicates, Guava's CharMatcher sets and Java's ASCII regular-
// expression classes are reproduced here on top of ICU, and every subsystem
// calls these instead of writing its own.
#pragma once

#include "base/Text.h"

namespace zd::chars {

// Java's Character.isWhitespace: U+0009..U+000D, U+001C..U+001F, and the
// Unicode space, line and paragraph separators except the non-breaking ones
// (U+00A0, U+2007, U+202F).
bool isJavaWhitespace(char32_t cp);

// Java's Character.isJavaIdentifierStart and isJavaIdentifierPart.
bool isJavaIdentifierStart(char32_t cp);
bool isJavaIdentifierPart(char32_t cp);

// Java's Character.isIdentifierIgnorable: U+0000..U+0008, U+000E..U+001B,
// U+007F..U+009F and general category Cf.
bool isIdentifierIgnorable(char32_t cp);

// General category Nd (Java's Character.isDigit).
bool isDecimalDigit(char32_t cp);

// Java's Character.isLetter, isLetterOrDigit, isAlphabetic, isUpperCase and
// isLowerCase (code point forms; callers that test single UTF-16 units pass
// the unit).
bool isLetter(char32_t cp);
bool isLetterOrDigit(char32_t cp);
bool isAlphabetic(char32_t cp);
bool isUpperCase(char32_t cp);
bool isLowerCase(char32_t cp);

// Guava's CharMatcher.whitespace(): the Unicode White_Space characters
// (U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028,
// U+2029, U+202F, U+205F, U+3000).
bool isGuavaWhitespace(char16_t c);

// Guava's CharMatcher.breakingWhitespace(): whitespace() less the
// non-breaking spaces U+00A0, U+2007 and U+202F.
bool isBreakingWhitespace(char16_t c);

// Java's regular-expression \s: [ \t\n\x0B\f\r].
inline bool isRegexSpace(char16_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == 0x0B || c == '\f' || c == '\r';
}
// Java's regular-expression \d: [0-9].
inline bool isRegexDigit(char16_t c) { return c >= '0' && c <= '9'; }
// Java's regular-expression \w: [a-zA-Z_0-9].
inline bool isRegexWord(char16_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= '0' && c <= '9');
}

// Guava's CharMatcher trimming with the whitespace() set.
String trimWhitespace(StringView s);
String trimLeadingWhitespace(StringView s);
String trimTrailingWhitespace(StringView s);
// Index of the first character of s matching whitespace(), or -1.
int indexOfWhitespace(StringView s, size_t from = 0);

// Java's String.trim(): drops leading and trailing units <= U+0020.
String javaTrim(StringView s);

// ASCII case mapping, as Java's toLowerCase under the English locale for
// the ASCII range (the system lower-cases only keywords and tag names).
String asciiToLower(StringView s);
inline char16_t asciiToLower(char16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<char16_t>(c - 'A' + 'a') : c; }

}  // namespace zd::chars
