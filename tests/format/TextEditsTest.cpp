#include <gtest/gtest.h>

#include <random>
#include <unordered_set>

#include "base/Errors.h"
#include "format/Utils.h"
#include "java/Replacement.h"

namespace zd {
namespace {

TEST(ReplacementTest, CreateChecksInOrder) {
  Replacement insertion = Replacement::create(0, 0, u"x");
  EXPECT_EQ(insertion.getReplaceRange(), Range::closedOpen(0, 0));
  EXPECT_EQ(insertion.getReplacementString(), u"x");
  struct Case {
    int start, end;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{{-1, 0, "startPosition must be non-negative"},
                                         {-1, -5, "startPosition must be non-negative"},
                                         {5, 3, "startPosition cannot be after endPosition"}}) {
    try {
      Replacement::create(c.start, c.end, u"");
      ADD_FAILURE() << c.start;
    } catch (const IllegalArgumentError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(ReplacementTest, ValueSemantics) {
  Replacement a = Replacement::create(10, 15, u"  ");
  Replacement b(Range::closedOpen(10, 15), u"  ");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_NE(a, Replacement::create(10, 15, u" "));
  EXPECT_NE(a, Replacement::create(10, 14, u"  "));
  std::unordered_set<Replacement> set{a, b, Replacement::create(0, 1, u"")};
  EXPECT_EQ(set.size(), 2u);
  EXPECT_EQ(a.toString(), u"Replacement{replaceRange=[10..15), replacementString='  '}");
}

String applyAll(StringView input, const std::vector<Replacement>& replacements) {
  return Utils::applyReplacements(input, replacements);
}

TEST(UtilsTest, ApplyReplacements) {
  // Order in the list does not matter for edits that do not overlap.
  std::vector<Replacement> edits = {Replacement::create(4, 4, u"X"), Replacement::create(0, 1, u"Y")};
  EXPECT_EQ(applyAll(u"abcdef", edits), u"YbcdXef");
  std::reverse(edits.begin(), edits.end());
  EXPECT_EQ(applyAll(u"abcdef", edits), u"YbcdXef");
  // Two insertions at one offset: the later in the list ends up in front.
  EXPECT_EQ(applyAll(u"abcdef", {Replacement::create(2, 2, u"1"), Replacement::create(2, 2, u"2")}), u"ab21cdef");
  EXPECT_EQ(applyAll(u"abc", {}), u"abc");
  EXPECT_EQ(applyAll(u"", {Replacement::create(0, 0, u"x")}), u"x");
  // Replacing everything, growing and shrinking, with surrogate pairs kept.
  EXPECT_EQ(applyAll(u"a\U0001F600b", {Replacement::create(1, 3, u""), Replacement::create(0, 0, u"<<")}), u"<<ab");
  // An end past the text means its end; a start past it is an index error.
  EXPECT_EQ(applyAll(u"abc", {Replacement::create(1, 99, u"Z")}), u"aZ");
  EXPECT_THROW(applyAll(u"abc", {Replacement::create(4, 4, u"Z")}), IndexError);
  EXPECT_THROW(applyAll(u"abc", {Replacement(Range::closedOpen(-1, 0), u"Z")}), IndexError);
  // Overlapping edits apply one after the other, the later start first.
  EXPECT_EQ(applyAll(u"abcdef", {Replacement::create(0, 3, u"X"), Replacement::create(2, 4, u"YY")}), u"XYef");
}

// Replacements applied one at a time, latest start first, as the result of a
// list is defined; the fast path must agree with it on every list.
String applyOneByOne(StringView input, std::vector<Replacement> replacements) {
  std::stable_sort(replacements.begin(), replacements.end(), [](const Replacement& a, const Replacement& b) {
    return a.getReplaceRange().lowerEndpoint() > b.getReplaceRange().lowerEndpoint();
  });
  String text(input);
  for (const Replacement& r : replacements) {
    size_t start = r.getReplaceRange().lowerEndpoint();
    size_t end = std::min<size_t>(r.getReplaceRange().upperEndpoint(), text.size());
    text.replace(start, end - start, r.getReplacementString());
  }
  return text;
}

TEST(UtilsTest, ApplyReplacementsAgreesWithOneByOne) {
  std::mt19937 random(12345);
  const String input = u"0123456789abcdefghij";
  for (int round = 0; round < 2000; ++round) {
    std::vector<Replacement> replacements;
    int count = static_cast<int>(random() % 5);
    // Starts stay within the text whatever was applied before, so that only
    // the order and overlaps vary.
    for (int i = 0; i < count; ++i) {
      int start = static_cast<int>(random() % 8);
      int end = start + static_cast<int>(random() % 4);
      replacements.push_back(Replacement::create(start, end, String(random() % 3, u'A' + i)));
    }
    EXPECT_EQ(Utils::applyReplacements(input, replacements), applyOneByOne(input, replacements)) << round;
  }
}

String charRanges(StringView input, std::vector<Range> lines) {
  RangeSet set;
  for (const Range& r : lines) set.add(r);
  return Utils::lineRangesToCharRanges(input, set).toString();
}

TEST(UtilsTest, LineRangesToCharRanges) {
  struct Case {
    String input;
    std::vector<Range> lines;
    String expected;
  };
  const std::vector<Case> cases = {
      {u"a\nb\n", {Range::closedOpen(0, 1)}, u"[[0..1)]"},
      {u"a\nb\n", {Range::closedOpen(1, 2)}, u"[[2..3)]"},
      {u"a\nb\n", {Range::closedOpen(0, 3)}, u"[[0..4)]"},
      {u"a\nb\n", {Range::closedOpen(2, 3)}, u"[]"},
      {u"a\r\nb", {Range::closedOpen(0, 1)}, u"[[0..2)]"},
      {u"a\r\nb", {Range::closedOpen(1, 2)}, u"[[3..4)]"},
      {u"a\rb", {Range::closedOpen(0, 1)}, u"[[0..1)]"},
      {u"a\nb\nc", {Range::closedOpen(5, 9)}, u"[]"},
      {u"a\nb\nc", {Range::closedOpen(1, 9)}, u"[[2..5)]"},
      {u"a\nb\nc", {Range::closedOpen(-3, 1)}, u"[[0..1)]"},
      {u"a\nb", {Range::closedOpen(0, 1), Range::closedOpen(1, 2)}, u"[[0..3)]"},
      {u"a\nb\nc", {Range::closedOpen(0, 1), Range::closedOpen(2, 3)}, u"[[0..1), [4..5)]"},
      {u"", {Range::closedOpen(0, 1)}, u"[]"},
      {u"abc", {}, u"[]"},
      // A closed range of lines counts its last line too.
      {u"a\nb\nc", {Range::closed(1, 1)}, u"[[2..3)]"},
  };
  for (const Case& c : cases) EXPECT_EQ(charRanges(c.input, c.lines), c.expected) << toUtf8(c.input);
}

}  // namespace
}  // namespace zd
