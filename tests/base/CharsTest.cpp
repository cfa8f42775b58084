#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include "base/Chars.h"

namespace zd {
namespace {

// The character classes answer ASCII without the property tables; the
// answers must be the tables' own.
TEST(CharsTest, AsciiAnswersAreThePropertyTables) {
  for (char32_t cp = 0; cp < 0x100; ++cp) {
    auto c = static_cast<UChar32>(cp);
    int8_t type = u_charType(c);
    bool letter = type == U_UPPERCASE_LETTER || type == U_LOWERCASE_LETTER || type == U_TITLECASE_LETTER ||
                  type == U_MODIFIER_LETTER || type == U_OTHER_LETTER;
    EXPECT_EQ(chars::isLetter(cp), letter) << static_cast<int>(cp);
    EXPECT_EQ(chars::isAlphabetic(cp), static_cast<bool>(u_hasBinaryProperty(c, UCHAR_ALPHABETIC)))
        << static_cast<int>(cp);
    EXPECT_EQ(chars::isUpperCase(cp), static_cast<bool>(u_hasBinaryProperty(c, UCHAR_UPPERCASE)))
        << static_cast<int>(cp);
    EXPECT_EQ(chars::isLowerCase(cp), static_cast<bool>(u_hasBinaryProperty(c, UCHAR_LOWERCASE)))
        << static_cast<int>(cp);
  }
}

}  // namespace
}  // namespace zd
