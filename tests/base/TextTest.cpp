#include <gtest/gtest.h>

#include "base/Chars.h"
#include "base/NonNlsMarkers.h"
#include "base/Text.h"

namespace zd {
namespace {

TEST(TextTest, Utf8RoundTripAndRejection) {
  std::string bytes = "a\xC3\xA9\xF0\x9F\x98\x80";
  auto decoded = decodeUtf8(bytes);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->size(), 4u);
  EXPECT_EQ(toUtf8(*decoded), bytes);
  for (std::string bad : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xFF", "\xF4\x90\x80\x80"}) {
    EXPECT_FALSE(decodeUtf8(bad).has_value()) << bad;
  }
}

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
