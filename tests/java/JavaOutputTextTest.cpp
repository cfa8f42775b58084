// The writer's text against a plain UTF-16 string: the same edits in the
// same order give the same text, and the same runs copied out of it,
// whether it is still held a byte a unit or has been widened (by a unit
// that is not ASCII, by a read, by outgrowing its room). Texts of lengths
// around the eight and sixteen units the copies work in, with their one
// wide unit first, inside or last.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "java/JavaOutputText.h"

namespace zd {
namespace {

String sample(std::mt19937& random) {
  static constexpr char16_t kAscii[] = u"ab; \t(){}x=0\"/";
  static constexpr char16_t kWide[] = {u'\u00e9',        u'\u0080',        u'\u4e2d', u'\u3000',
                                       char16_t{0xd83d}, char16_t{0xde00}, u'\u0100'};
  const size_t n = std::uniform_int_distribution<size_t>(0, 40)(random);
  String text;
  for (size_t i = 0; i < n; ++i) text += kAscii[random() % (std::size(kAscii) - 1)];
  // Now and then one unit that is not ASCII, anywhere in the text.
  if (n > 0 && random() % 8 == 0) text[random() % n] = kWide[random() % std::size(kWide)];
  return text;
}

TEST(JavaOutputTextTest, EditsGiveTheTextAPlainStringGives) {
  for (unsigned seed = 0; seed < 300; ++seed) {
    std::mt19937 random(seed);
    JavaOutputText text;
    String expected;
    // Little room or none, so that growing is tried as well.
    if (seed % 3 != 0) text.reserve(random() % 64);
    const int edits = 1 + static_cast<int>(random() % 60);
    for (int e = 0; e < edits; ++e) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", edit " << e);
      switch (random() % 10) {
        case 0: {
          const size_t n = random() % 24;
          text.appendSpaces(n);
          expected.append(n, u' ');
          break;
        }
        case 1: {
          const size_t at = expected.empty() ? 0 : random() % (expected.size() + 1);
          const String inserted = sample(random);
          text.insert(at, inserted);
          expected.insert(at, inserted);
          break;
        }
        case 2: {
          const size_t units = expected.empty() ? 0 : random() % (expected.size() + 1);
          text.truncate(units);
          expected.resize(units);
          break;
        }
        case 3:
          // A read in the middle: later edits go to the widened text.
          if (random() % 4 == 0) {
            ASSERT_EQ(String(text.view()), expected);
          }
          break;
        default: {
          const String appended = sample(random);
          text.append(appended);
          expected += appended;
        }
      }
      ASSERT_EQ(text.size(), expected.size());
    }
    const size_t from = expected.empty() ? 0 : random() % (expected.size() + 1);
    const bool blank = std::all_of(expected.begin() + static_cast<std::ptrdiff_t>(from), expected.end(),
                                   [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; });
    EXPECT_EQ(text.isAllWhitespaceFrom(from), blank) << "seed " << seed;
    // A run copied out, before a read widens the text and after.
    const size_t to = from + random() % (expected.size() - from + 1);
    const size_t visible = std::find_if(expected.begin() + static_cast<std::ptrdiff_t>(from),
                                        expected.begin() + static_cast<std::ptrdiff_t>(to),
                                        [](char16_t c) { return c != u' ' && c != u'\t' && c != u'\u3000'; }) -
                           expected.begin();
    for (int read = 0; read < 2; ++read) {
      String run = u"<";
      text.appendTo(run, from, to);
      EXPECT_EQ(run, u"<" + expected.substr(from, to - from)) << "seed " << seed << ", read " << read;
      EXPECT_EQ(text.whitespaceEnd(from, to), visible) << "seed " << seed << ", read " << read;
      EXPECT_EQ(String(text.view()), expected) << "seed " << seed;
    }
  }
}

TEST(JavaOutputTextTest, WhitespaceAtTheEnd) {
  struct Case {
    const char16_t* text;
    size_t from;
    bool blank;
  };
  for (const Case& c : {Case{u"a  \t", 1, true}, Case{u"a  b", 1, false}, Case{u"a\u3000 ", 1, true},
                        Case{u"a\u00e9", 1, false}, Case{u"a", 1, true}, Case{u"", 0, true}}) {
    JavaOutputText text;
    text.reserve(8);
    text.append(c.text);
    EXPECT_EQ(text.isAllWhitespaceFrom(c.from), c.blank) << toUtf8(c.text);
  }
}

}  // namespace
}  // namespace zd
