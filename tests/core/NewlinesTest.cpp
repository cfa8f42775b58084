/*
 * Pins how line breaks are recognised: \n, \r and \r\n each count as one break, and positions are
 * offsets in UTF-16 units. The cases dwell on the edges: an empty text, a break at the very end,
 * and an offset in the middle of \r\n.
 */
#include "core/Newlines.h"

#include <gtest/gtest.h>

namespace zd {
namespace {

TEST(NewlinesTest, GuessLineSeparator) {
  EXPECT_EQ(Newlines::guessLineSeparator(u"a\rb\nc"), u"\r");
  EXPECT_EQ(Newlines::guessLineSeparator(u"a\r"), u"\r");
  EXPECT_EQ(Newlines::guessLineSeparator(u"\r\n"), u"\r\n");
  EXPECT_EQ(Newlines::guessLineSeparator(u""), u"\n");
  EXPECT_EQ(Newlines::guessLineSeparator(u"abc"), u"\n");
}

// hasNewlineAt gives the length of the break starting at an offset, so offset 2, inside \r\n,
// still gives 1, and offset 4, the end of the text, gives -1. firstBreak gives the offset just
// past the break: 3 for ab\ncd.
TEST(NewlinesTest, BreakQueries) {
  EXPECT_EQ(Newlines::hasNewlineAt(u"a\r\nb", 1), 2);
  EXPECT_EQ(Newlines::hasNewlineAt(u"a\r\nb", 2), 1);
  EXPECT_EQ(Newlines::hasNewlineAt(u"a\r\nb", 0), -1);
  EXPECT_EQ(Newlines::hasNewlineAt(u"a\r\nb", 4), -1);
  EXPECT_EQ(Newlines::getLineEnding(u"x\r\n"), u"\r\n");
  EXPECT_FALSE(Newlines::getLineEnding(u"x").has_value());
  EXPECT_EQ(Newlines::firstBreak(u"ab\ncd"), 3);
  EXPECT_EQ(Newlines::firstBreak(u"abcd"), -1);
  EXPECT_EQ(Newlines::firstBreak(u"\r\nx"), 2);
  EXPECT_EQ(Newlines::count(u"a\r\nb\rc\n"), 3);
}

// A final break yields one more offset, equal to the length, but no empty last line from lines().
TEST(NewlinesTest, Iterators) {
  auto offsets = [](StringView s) {
    std::vector<int> out;
    Newlines::LineOffsetIterator it(s);
    while (it.hasNext()) out.push_back(it.next());
    return out;
  };
  EXPECT_EQ(offsets(u"a\r\nb\nc"), (std::vector<int>{0, 3, 5}));
  EXPECT_EQ(offsets(u"a\n"), (std::vector<int>{0, 2}));
  EXPECT_EQ(offsets(u""), (std::vector<int>{0}));
  EXPECT_EQ(Newlines::lines(u"a\r\nb\n"), (std::vector<StringView>{u"a\r\n", u"b\n"}));
  EXPECT_EQ(Newlines::lines(u"a\nb"), (std::vector<StringView>{u"a\n", u"b"}));
  EXPECT_TRUE(Newlines::lines(u"").empty());
}

}  // namespace
}  // namespace zd
