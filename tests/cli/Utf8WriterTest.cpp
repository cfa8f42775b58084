// The command line's writer: what reaches the descriptor is the UTF-8 of
// everything printed, in order, whether a text fits the buffer or not and
// wherever the pieces it is encoded in end (surrogate pairs included).
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "base/Text.h"
#include "cli/Utf8Writer.h"

namespace zd {
namespace {

// n units of `unit`, with a surrogate pair and a lone surrogate every so often.
String text(size_t n, char16_t unit, size_t pairEvery) {
  String s;
  for (size_t i = 0; s.size() < n; ++i) {
    if (pairEvery != 0 && i % pairEvery == pairEvery - 1) {
      s += u"\U0001F600";
    } else if (pairEvery != 0 && i % (7 * pairEvery) == 3) {
      s += static_cast<char16_t>(0xDC00);
    } else {
      s += unit;
    }
  }
  return s;
}

// ASCII runs of every length up to 40 ended by units just past ASCII, so
// that a run copied in blocks stops at every place of a block.
std::vector<String> asciiRunsCut() {
  std::vector<String> texts;
  for (char16_t stop : {u'\u0080', u'\u07FF', u'\uFFFF'}) {
    for (size_t n = 0; n <= 40; ++n) texts.push_back(String(n, u'\x7F') + stop + String(n % 17, u'a'));
  }
  return texts;
}

TEST(Utf8WriterTest, WritesTheUtf8OfEverythingPrintedInOrder) {
  struct Case {
    const char* name;
    std::vector<String> prints;
  };
  const std::vector<Case> cases = {
      {"short texts", {u"class A {}\n", u"", u"é", u"\U0001F600", u"tail"}},
      {"lone surrogates at the ends",
       {String(1, 0xD800), u"a\U0001F600" + String(1, 0xDBFF), String(1, 0xDC00) + u"é"}},
      // Pairs at every offset around the ends of the encoding pieces.
      {"three-byte units and pairs", {text(40000, u'\u20AC', 5), text(12345, u'\u00E9', 3)}},
      {"odd offsets", {u"x", text(9000, u'\u4E2D', 2), u"yz", text(9001, u'\u4E2D', 2)}},
      // Larger than the buffer, between small ones.
      {"larger than the buffer", {u"head\n", text(3 << 20, u'a', 1000), u"\n", text(1 << 19, u'b', 0)}},
      {"ASCII runs cut at every offset", asciiRunsCut()},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    std::string path = dir.file("out");
    FILE* file = ::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::string expected;
    {
      Utf8Writer writer(::fileno(file));
      for (const String& s : c.prints) {
        writer.print(StringView(s));
        expected += toUtf8(s);
      }
      writer.println(std::string_view("end"));
      expected += "end\n";
      writer.flush();
      EXPECT_FALSE(writer.failure()) << c.name;
    }
    ::fclose(file);
    EXPECT_TRUE(testing::readBytes(path) == expected) << c.name;
  }
}

}  // namespace
}  // namespace zd
