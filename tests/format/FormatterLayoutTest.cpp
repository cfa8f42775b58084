// A kept layout answers other ranges of its text as a call of their own
// would, and refuses where the modifier orderer would change the text.
#include <gtest/gtest.h>

#include "format/Formatter.h"
#include "java/ParseCache.h"

namespace zd {
namespace {

std::vector<Range> rangeOf(StringView text, StringView piece) {
  int at = static_cast<int>(text.find(piece));
  return {Range::closedOpen(at, at + length(piece))};
}

TEST(FormatterLayout, AnswersOtherRangesAsACallOfTheirOwn) {
  auto text = std::make_shared<const String>(
      u"class A {\n  int   a  =  1;\n    void f( ) { g( 1,2 ); }\n  static final int b=2;\n}\n");
  Formatter formatter;
  std::shared_ptr<const Formatter::Layout> kept;
  EXPECT_EQ(formatter.getFormatReplacements(text, rangeOf(*text, u"int   a"), kept),
            formatter.getFormatReplacementsLayingOutAll(*text, rangeOf(*text, u"int   a")));
  ASSERT_NE(kept, nullptr);
  // A ranged layout may leave out lines far from its ranges: it answers a
  // range whose lines it kept, and any answer it gives is the right one.
  ASSERT_TRUE(kept->formatReplacements(rangeOf(*text, u"int   a")).has_value());
  for (StringView piece : {u"int   a", u"g( 1,2 )", u"static final", u"class A", u"}\n"}) {
    std::optional<std::vector<Replacement>> again = kept->formatReplacements(rangeOf(*text, piece));
    if (again) {
      EXPECT_EQ(*again, formatter.getFormatReplacementsLayingOutAll(*text, rangeOf(*text, piece))) << toUtf8(piece);
    }
  }
  // A whole text keeps every line.
  const std::vector<Range> all = {Range::closedOpen(0, length(*text))};
  formatter.getFormatReplacements(text, all, kept);
  ASSERT_NE(kept, nullptr);
  for (StringView piece : {u"g( 1,2 )", u"static final", u"class A", u"}\n"}) {
    std::optional<std::vector<Replacement>> again = kept->formatReplacements(rangeOf(*text, piece));
    ASSERT_TRUE(again.has_value()) << toUtf8(piece);
    EXPECT_EQ(*again, formatter.getFormatReplacementsLayingOutAll(*text, rangeOf(*text, piece))) << toUtf8(piece);
  }
}

TEST(FormatterLayout, NotKeptOrNoAnswerWhereModifiersMove) {
  auto text = std::make_shared<const String>(u"class A {\n  final static int a = 1;\n  int b = 2;\n}\n");
  Formatter formatter;
  std::shared_ptr<const Formatter::Layout> kept;
  formatter.getFormatReplacements(text, rangeOf(*text, u"final static"), kept);
  EXPECT_EQ(kept, nullptr);
  formatter.getFormatReplacements(text, rangeOf(*text, u"int b"), kept);
  ASSERT_NE(kept, nullptr);
  EXPECT_FALSE(kept->formatReplacements(rangeOf(*text, u"final static")).has_value());
  EXPECT_TRUE(kept->formatReplacements(rangeOf(*text, u"int a")).has_value());
}

// A ranged call (string reflow's layout of its edited regions) leaves its
// scan in the cache for the proof's parse of the text or the next layout
// of it, which walks it and answers as a fresh one; a whole text's layout
// lets its scan go.
TEST(FormatterLayout, ARangedCallLeavesItsScanForTheNextReader) {
  auto text = std::make_shared<const String>(u"class A {\n  int   a  =  1; // c\n  String s = \"x\"+ \"y\";\n}\n");
  Formatter formatter;
  const std::vector<Replacement> first = formatter.getFormatReplacements(text, rangeOf(*text, u"int   a"));
  const std::vector<Replacement> again = formatter.getFormatReplacements(text, rangeOf(*text, u"int   a"));
  EXPECT_EQ(again, first);
  EXPECT_EQ(again, Formatter().getFormatReplacements(text, rangeOf(*text, u"int   a")));
  EXPECT_NE(formatter.parses().takeScan(text), nullptr);

  Formatter whole;
  whole.formatWhole(text);
  EXPECT_EQ(whole.parses().takeScan(text), nullptr);
}

}  // namespace
}  // namespace zd
