/*
 * Pins down how line breaks are found, measured and counted in UTF-16 text, with \n, \r and \r\n
 * each taken as one break. The first tests use small literal texts with known answers. The later
 * ones compare the searches with a one-unit-at-a-time loop over many combinations of length,
 * position and start, so that a mistake at one particular alignment shows up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/Newlines.h"
#include "base/UnitSearch.h"

namespace zd {
namespace {

TEST(NewlinesTest, GuessLineSeparator) {
  // The first break in the text decides, even when a different one follows; a text without a break
  // gives \n.
  EXPECT_EQ(Newlines::guessLineSeparator(u"a\rb\nc"), u"\r");
  EXPECT_EQ(Newlines::guessLineSeparator(u"a\r"), u"\r");
  EXPECT_EQ(Newlines::guessLineSeparator(u"\r\n"), u"\r\n");
  EXPECT_EQ(Newlines::guessLineSeparator(u""), u"\n");
  EXPECT_EQ(Newlines::guessLineSeparator(u"abc"), u"\n");
}

TEST(NewlinesTest, BreakQueries) {
  // The result is the length of the break that starts at the index, or -1: index 1 sees both units
  // of \r\n, index 2 only the \n. Index 4 is the text's end and is allowed.
  EXPECT_EQ(Newlines::hasNewlineAt(u"a\r\nb", 1), 2);
  EXPECT_EQ(Newlines::hasNewlineAt(u"a\r\nb", 2), 1);
  EXPECT_EQ(Newlines::hasNewlineAt(u"a\r\nb", 0), -1);
  EXPECT_EQ(Newlines::hasNewlineAt(u"a\r\nb", 4), -1);
  EXPECT_EQ(Newlines::getLineEnding(u"x\r\n"), u"\r\n");
  EXPECT_FALSE(Newlines::getLineEnding(u"x").has_value());
  // The result is the offset just past the first break, not of the break itself: in ab\ncd the \n
  // is at 2, so 3.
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
  // Offsets are line starts, beginning with 0 even for an empty text. A final break adds a start
  // at the text's end, whereas lines() below adds no empty last line.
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
      // When at equals length no break is written, so the search must return the text's size.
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
  // A start past the end is allowed and gives the size, not the start.
  EXPECT_EQ(findUnit(text, text.size() + 3, u'*', u'\\', u'/'), text.size());
}

// One or two of the units looked for, at every place of texts up to five
// blocks long, among units that share a byte with them: the searches agree
// with a look at one unit at a time, from every start.
TEST(NewlinesTest, UnitSearchesAtEveryPlace) {
  const char16_t fillers[] = {u'x', u'\u0A0A', u'\u2A00'};
  for (char16_t filler : fillers) {
    for (size_t length = 0; length <= 40; ++length) {
      for (size_t first = 0; first <= length; ++first) {
        for (size_t second = first; second <= length; ++second) {
          String s(length, filler);
          if (first < length) s[first] = u'\n';
          // Equal places leave a lone \n, and a place equal to length leaves that unit out, so
          // texts with none, one or both are covered.
          if (second < length && second != first) s[second] = u'*';
          std::vector<size_t> plain;
          for (size_t i = 0; i < length; ++i) {
            if (s[i] == u'\n' || s[i] == u'*') plain.push_back(i);
          }
          std::vector<size_t> found;
          forEachUnit(s, u'\n', u'*', [&](size_t i) { found.push_back(i); });
          ASSERT_EQ(found, plain) << length << " " << first << " " << second;
          for (size_t from = 0; from <= length; ++from) {
            size_t expected = length;
            for (size_t i : plain) {
              if (i >= from) {
                expected = i;
                break;
              }
            }
            // The star is passed twice to fill the third place when only two units are wanted.
            ASSERT_EQ(findUnit(s, from, u'\n', u'*', u'*'), expected) << length << " " << first << " " << from;
            const size_t line = first < length && first >= from ? first : length;
            ASSERT_EQ(findUnit(s, from, u'\n'), line) << length << " " << first << " " << from;
            // The backward search looks strictly before from: with units at 2 and 5, from 5 gives
            // 2 and from 6 gives 5. With nothing before it the answer is npos.
            size_t last = StringView::npos;
            for (size_t i : plain) {
              if (i < from) last = i;
            }
            ASSERT_EQ(findLastUnit(s, from, u'\n', u'*'), last) << length << " " << first << " " << from;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zd
