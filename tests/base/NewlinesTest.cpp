#include <gtest/gtest.h>

#include "base/Newlines.h"

namespace zd {
namespace {

TEST(NewlinesTest, GuessLineSeparator) {
  EXPECT_EQ(Newlines::guessLineSeparator(u"a\rb\nc"), u"\r");
  EXPECT_EQ(Newlines::guessLineSeparator(u"a\r"), u"\r");
  EXPECT_EQ(Newlines::guessLineSeparator(u"\r\n"), u"\r\n");
  EXPECT_EQ(Newlines::guessLineSeparator(u""), u"\n");
  EXPECT_EQ(Newlines::guessLineSeparator(u"abc"), u"\n");
}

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

// The break finder tests four units at once: every offset of a break, every
// start, and units that differ from a break by one bit or sit in the high
// byte must give what a plain scan gives.
TEST(NewlinesTest, FindBreakAgreesWithAPlainScan) {
  auto plain = [](StringView s, size_t from) {
    for (size_t i = from; i < s.size(); ++i) {
      if (s[i] == u'\n' || s[i] == u'\r') return i;
    }
    return s.size();
  };
  const char16_t others[] = {u'a',    u'\t',     u'\x0B',   u'\x0C',           u'\x0E',   u'\x0F', u'\x2A',
                             u'\x8D', u'\u0A0A', u'\u0D00', u'\u000A' + 0x100, u'\uFFFF', u'\x00', u'\x0D' ^ 1};
  for (char16_t filler : others) {
    for (size_t length = 0; length <= 19; ++length) {
      for (size_t at = 0; at <= length; ++at) {
        for (char16_t brk : {u'\n', u'\r'}) {
          String s(length, filler);
          if (at < length) s[at] = brk;
          for (size_t from = 0; from <= length; ++from) {
            ASSERT_EQ(Newlines::findBreak(s, from), plain(s, from)) << length << " " << at << " " << from;
          }
        }
      }
    }
  }
}

TEST(NewlinesTest, FindUnitFindsTheFirstOfThree) {
  const String text = u"abcdefghij*klmnopq\\rstuvw/xyz";
  EXPECT_EQ(findUnit(text, 0, u'*', u'\\', u'/'), 10u);
  EXPECT_EQ(findUnit(text, 11, u'*', u'\\', u'/'), 18u);
  EXPECT_EQ(findUnit(text, 19, u'*', u'\\', u'/'), 25u);
  EXPECT_EQ(findUnit(text, 26, u'*', u'\\', u'/'), text.size());
  EXPECT_EQ(findUnit(text, text.size() + 3, u'*', u'\\', u'/'), text.size());
}

}  // namespace
}  // namespace zd
