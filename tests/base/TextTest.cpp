/*
 * Checks text conversion and classification: UTF-8 to UTF-16 and back, character predicates, and
 * the parsing of NON-NLS markers. The UTF-8 part combines fixed byte strings with pseudo-random
 * ones, whose results are compared with a simple decoder written inside the test. Most inputs sit
 * in tables, and failure output prints the text at fault.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Chars.h"
#include "base/NonNlsMarkers.h"
#include "base/Text.h"

namespace zd {
namespace {

TEST(TextTest, Utf8RoundTripAndRejection) {
  std::string bytes = "a\xC3\xA9\xF0\x9F\x98\x80";
  auto decoded = decodeUtf8(bytes);
  ASSERT_TRUE(decoded.has_value());
  // The letters take one unit each and the code point beyond U+FFFF takes a surrogate pair, so
  // three characters give 1 + 1 + 2 = 4 units.
  EXPECT_EQ(decoded->size(), 4u);
  EXPECT_EQ(toUtf8(*decoded), bytes);
  // In order: a sequence cut short, an overlong form, an encoded surrogate, a byte that cannot
  // start a sequence, and a value above U+10FFFF.
  for (std::string bad : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xFF", "\xF4\x90\x80\x80"}) {
    EXPECT_FALSE(decodeUtf8(bad).has_value()) << bad;
  }
}

// Every length of sequence, lone surrogates, and each after an ASCII run
// long enough for the sixteen-unit steps.
TEST(TextTest, Utf8Encoding) {
  struct Case {
    String text;
    std::string bytes;
  };
  // Nineteen units are one step of sixteen plus three, so the character after the run does not
  // start on a step boundary.
  const String run(19, u'x');
  const std::vector<Case> cases = {
      {u"a", "a"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {String(1, 0xD800) + u"a",
       "\xEF\xBF\xBD"
       "a"},
      {String(1, 0xDC00), "\xEF\xBF\xBD"},
      {run + u"\u20AC" + run + u"\U0001F600",
       std::string(19, 'x') + "\xE2\x82\xAC" + std::string(19, 'x') + "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toUtf8(c.text), c.bytes) << c.bytes;
    // Into a buffer of four bytes at a time, as a writer with a small buffer.
    std::string pieces;
    StringView rest = c.text;
    while (!rest.empty()) {
      // Four bytes is the longest UTF-8 sequence, so every code point fits whole. The return value
      // counts the UTF-16 units consumed and written counts the bytes produced. A call that
      // consumed nothing would keep this loop running forever.
      char out[4];
      size_t written = 0;
      rest.remove_prefix(toUtf8Piece(rest, out, sizeof out, written));
      pieces.append(out, written);
    }
    EXPECT_EQ(pieces, c.bytes) << c.bytes;
  }
}

// The decoder against a plain one, byte by byte, on texts that mix runs of
// ASCII of every length with multi-byte sequences and bad bytes at every
// offset, so that each sequence and each failure falls at every place of
// the eight-byte steps.
TEST(TextTest, Utf8DecodingAgreesWithAPlainDecoder) {
  // The reference decoder. On failure it stores the offset where the bad sequence starts, not the
  // offset of the byte that broke it.
  auto plain = [](std::string_view bytes, size_t& bad) -> std::optional<String> {
    String out;
    for (size_t i = 0; i < bytes.size();) {
      const auto b0 = static_cast<unsigned char>(bytes[i]);
      const int extra = b0 < 0x80             ? 0
                        : (b0 & 0xE0) == 0xC0 ? 1
                        : (b0 & 0xF0) == 0xE0 ? 2
                        : (b0 & 0xF8) == 0xF0 ? 3
                                              : -1;
      // For a multi-byte sequence the last byte must lie inside the input: with 3 bytes, i = 1 and
      // extra = 2, 3 >= 3 means it is cut short. The added 1 keeps this test from rejecting a
      // final ASCII byte.
      if (extra < 0 || i + extra >= bytes.size() + (extra == 0 ? 1 : 0)) {
        bad = i;
        return std::nullopt;
      }
      // The shift keeps just the payload bits of the lead byte: masks 0x1F, 0x0F and 0x07 for one,
      // two and three continuation bytes.
      char32_t cp = extra == 0 ? b0 : b0 & (0x3F >> extra);
      for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if ((b & 0xC0) != 0x80) {
          bad = i;
          return std::nullopt;
        }
        cp = (cp << 6) | (b & 0x3F);
      }
      // The smallest value each length may encode. C0 80 decodes to 0, which is below 0x80, so it
      // is refused as overlong.
      const char32_t min = extra == 0 ? 0 : extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
      if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        bad = i;
        return std::nullopt;
      }
      appendCodePoint(out, cp);
      i += extra + 1;
    }
    return out;
  };
  const std::vector<std::string> pieces = {"\xC3\xA9", "\xE2\x82\xAC",    "\xF0\x9F\x98\x80", "\x7F",
                                           "\xC3",     "\xC0\x80",        "\xED\xA0\x80",     "\xFF",
                                           "\x80",     "\xF4\x90\x80\x80"};
  // A fixed seed makes every run produce the same inputs. The shift in the generator drops the low
  // bits, which repeat with short periods when the modulus is a power of two.
  uint32_t seed = 1;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % bound;
  };
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int parts = 1 + static_cast<int>(next(4));
    for (int part = 0; part < parts; ++part) {
      bytes += std::string(next(20), static_cast<char>('a' + next(26)));
      // The first four pieces are valid, so the first 1000 rounds must decode; later rounds draw
      // from the whole list. Keep the valid pieces in front when adding to it.
      bytes += pieces[next(static_cast<uint32_t>(round < 1000 ? 4 : pieces.size()))];
    }
    bytes += std::string(next(12), 'z');
    size_t expectedBad = 0;
    size_t bad = 0;
    std::optional<String> expected = plain(bytes, expectedBad);
    std::optional<String> decoded = decodeUtf8(bytes, &bad);
    ASSERT_EQ(decoded.has_value(), expected.has_value()) << bytes;
    if (expected) {
      EXPECT_EQ(*decoded, *expected) << bytes;
    } else {
      EXPECT_EQ(bad, expectedBad) << bytes;
    }
  }
}

// The predicates disagree on purpose: the no-break space 0xA0 counts as whitespace for the Guava
// set but not for the Java or the breaking set.
TEST(TextTest, CharacterClasses) {
  EXPECT_TRUE(chars::isJavaWhitespace(0x1C));
  EXPECT_FALSE(chars::isJavaWhitespace(0xA0));
  EXPECT_TRUE(chars::isJavaWhitespace(0x2028));
  EXPECT_TRUE(chars::isGuavaWhitespace(0xA0));
  EXPECT_FALSE(chars::isBreakingWhitespace(0xA0));
  EXPECT_FALSE(chars::isBreakingWhitespace(0x2007));
  EXPECT_TRUE(chars::isBreakingWhitespace(0x2008));
  EXPECT_TRUE(chars::isIdentifierIgnorable(0xAD));
  EXPECT_TRUE(chars::isJavaIdentifierStart(U'$'));
  EXPECT_TRUE(chars::isJavaIdentifierStart(0x1D400));  // mathematical bold capital A
  EXPECT_FALSE(chars::isJavaIdentifierStart(U'1'));
}

// The two functions differ in strictness. A text is markers only when it starts and ends with a
// marker and whitespace separates them, while numbers also finds markers next to each other or
// after other words. Nine digits are accepted and ten are not, which keeps the number within an
// int.
TEST(NonNlsMarkersTest, MarkerSyntax) {
  struct Case {
    StringView text;
    bool markersOnly;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {u"//$NON-NLS-1$", true, {1}},
      {u"//$NON-NLS-1$\t //$NON-NLS-2$", true, {1, 2}},
      {u"//$NON-NLS-1$ ", false, {1}},
      {u" //$NON-NLS-1$", false, {1}},
      {u"//$NON-NLS-1$//$NON-NLS-2$", false, {1, 2}},
      {u"//$NON-NLS-1$ // x", false, {1}},
      {u"//$NON-NLS-$", false, {}},
      {u"//$NON-NLS-1234567890$", false, {}},
      {u"//$NON-NLS-123456789$", true, {123456789}},
      {u"//$NON-NLS-02$ //$NON-NLS-10$", true, {2, 10}},
      {u"//$non-nls-1$", false, {}},
      {u"// words //$NON-NLS-2$", false, {2}},
      {u"", false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NonNlsMarkers::isMarkersOnly(c.text), c.markersOnly) << toUtf8(c.text);
    EXPECT_EQ(NonNlsMarkers::numbers(c.text), c.numbers) << toUtf8(c.text);
  }
  EXPECT_EQ(NonNlsMarkers::marker(12), u"//$NON-NLS-12$");
}

}  // namespace
}  // namespace zd
