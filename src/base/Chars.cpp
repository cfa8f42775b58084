/*
 * Classifies single code points and UTF-16 units, and trims, searches and lower-cases strings. The
 * code point predicates settle ASCII by comparing ranges and ask ICU's property tables only above
 * it. The two whitespace tests on units are fixed lists that need no ICU, and the trimming and
 * searching functions, except javaTrim, rest on the wider of them. The string functions that
 * return text build a new string and leave their input alone.
 */
#include "base/Chars.h"

#include <unicode/uchar.h>

namespace zd::chars {

bool isJavaWhitespace(char32_t cp) {
  // These are control characters by category, not separators, so the category test below would
  // miss them. U+0085 is a control too, but is not listed and ends as false.
  if ((cp >= 0x09 && cp <= 0x0D) || (cp >= 0x1C && cp <= 0x1F)) return true;
  if (cp < 0x80) return cp == ' ';
  // ICU counts these three as space separators as well, so they have to be turned away before the
  // category is looked at.
  if (cp == 0x00A0 || cp == 0x2007 || cp == 0x202F) return false;
  int8_t type = u_charType(static_cast<UChar32>(cp));
  return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

bool isJavaIdentifierStart(char32_t cp) {
  if (cp < 0x80) {
    return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || cp == '_' || cp == '$';
  }
  int8_t type = u_charType(static_cast<UChar32>(cp));
  switch (type) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_LETTER_NUMBER:
    case U_CURRENCY_SYMBOL:
    case U_CONNECTOR_PUNCTUATION:
      return true;
    default:
      return false;
  }
}

bool isJavaIdentifierPart(char32_t cp) {
  if (cp < 0x80) {
    // The control characters accepted here are the ones isIdentifierIgnorable accepts in ASCII;
    // the two lists must stay in step.
    return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') || cp == '_' || cp == '$' ||
           (cp <= 0x08) || (cp >= 0x0E && cp <= 0x1B) || cp == 0x7F;
  }
  if (isJavaIdentifierStart(cp)) return true;
  int8_t type = u_charType(static_cast<UChar32>(cp));
  switch (type) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_COMBINING_SPACING_MARK:
    case U_NON_SPACING_MARK:
      return true;
    default:
      // Still accepts the ignorable characters, such as U+0080 or the format character U+200D.
      return isIdentifierIgnorable(cp);
  }
}

bool isIdentifierIgnorable(char32_t cp) {
  // The last range crosses the end of ASCII, so this test must come before the ASCII exit below,
  // or U+007F would be lost.
  if (cp <= 0x08 || (cp >= 0x0E && cp <= 0x1B) || (cp >= 0x7F && cp <= 0x9F)) return true;
  if (cp < 0x80) return false;
  return u_charType(static_cast<UChar32>(cp)) == U_FORMAT_CHAR;
}

bool isDecimalDigit(char32_t cp) {
  if (cp < 0x80) return cp >= '0' && cp <= '9';
  // Digits of other scripts count too, such as U+0661, so a true result does not mean that cp -
  // '0' is the digit's value.
  return u_charType(static_cast<UChar32>(cp)) == U_DECIMAL_DIGIT_NUMBER;
}

// ASCII answers come first: the property tables agree with them there (a
// test checks every ASCII character), and identifiers are mostly ASCII.
inline bool isAsciiUpper(char32_t cp) { return cp >= 'A' && cp <= 'Z'; }
inline bool isAsciiLower(char32_t cp) { return cp >= 'a' && cp <= 'z'; }

bool isLetter(char32_t cp) {
  if (cp < 0x80) return isAsciiUpper(cp) || isAsciiLower(cp);
  int8_t type = u_charType(static_cast<UChar32>(cp));
  return type == U_UPPERCASE_LETTER || type == U_LOWERCASE_LETTER || type == U_TITLECASE_LETTER ||
         type == U_MODIFIER_LETTER || type == U_OTHER_LETTER;
}

bool isLetterOrDigit(char32_t cp) { return isLetter(cp) || isDecimalDigit(cp); }

// Wider than isLetter above ASCII: U+2160, a Roman numeral, is alphabetic but not a letter.
bool isAlphabetic(char32_t cp) {
  if (cp < 0x80) return isAsciiUpper(cp) || isAsciiLower(cp);
  return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_ALPHABETIC);
}

bool isUpperCase(char32_t cp) {
  // Lu plus Other_Uppercase, which is ICU's Uppercase property.
  if (cp < 0x80) return isAsciiUpper(cp);
  return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_UPPERCASE);
}

bool isLowerCase(char32_t cp) {
  // Ll plus Other_Lowercase, which is ICU's Lowercase property.
  if (cp < 0x80) return isAsciiLower(cp);
  return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_LOWERCASE);
}

bool isGuavaWhitespace(char16_t c) {
  switch (c) {
    // clang-format off
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      // clang-format on
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

bool isBreakingWhitespace(char16_t c) {
  switch (c) {
    // clang-format off
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85:
    case 0x1680: case 0x2028: case 0x2029: case 0x205F: case 0x3000:
      // clang-format on
      return true;
    // The range below would let U+2007 in; U+00A0 and U+202F lie outside it and need no case.
    case 0x2007:
      return false;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

String trimWhitespace(StringView s) {
  // The part kept is [b, e). The second loop stops at b, so a string of whitespace only gives an
  // empty one.
  size_t b = 0, e = s.size();
  while (b < e && isGuavaWhitespace(s[b])) ++b;
  while (e > b && isGuavaWhitespace(s[e - 1])) --e;
  return String(s.substr(b, e - b));
}

String trimLeadingWhitespace(StringView s) {
  size_t b = 0;
  while (b < s.size() && isGuavaWhitespace(s[b])) ++b;
  return String(s.substr(b));
}

String trimTrailingWhitespace(StringView s) {
  size_t e = s.size();
  while (e > 0 && isGuavaWhitespace(s[e - 1])) --e;
  return String(s.substr(0, e));
}

// The index counts from the start of s, not from `from`; a `from` at or past the end gives -1.
int indexOfWhitespace(StringView s, size_t from) {
  for (size_t i = from; i < s.size(); ++i) {
    if (isGuavaWhitespace(s[i])) return static_cast<int>(i);
  }
  return -1;
}

// Differs from trimWhitespace both ways: it drops controls such as U+0000, but keeps U+00A0 and
// U+3000.
String javaTrim(StringView s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= u' ') ++b;
  while (e > b && s[e - 1] <= u' ') --e;
  return String(s.substr(b, e - b));
}

String asciiToLower(StringView s) {
  String out(s);
  for (auto& c : out) {
    // Other units stay as they are, U+00C9 for one, so the length never changes.
    if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace zd::chars
