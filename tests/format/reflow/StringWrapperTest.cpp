// The pure parts of string reflow: the pre-tests, ranges and positions
// through edits, the reflow source value, escapes, line filling, rendering
// and the marker texts of split literals.
#include <gtest/gtest.h>

#include "base/Newlines.h"
#include "base/NonNlsMarkers.h"
#include "format/reflow/AncestorScanner.h"
#include "format/reflow/Reflower.h"
#include "format/reflow/StringWrapper.h"
#include "format/reflow/StringWrapperChains.h"
#include "frontend/lex/JavaScanner.h"
#include "frontend/lex/LineMap.h"
#include "java/ParseCache.h"

namespace zd::StringWrapper {
namespace {

std::vector<Replacement> one(int start, int end, StringView text) {
  return {Replacement::create(start, end, String(text))};
}

RangeSet rangeSet(std::initializer_list<Range> ranges) {
  RangeSet set;
  for (const Range& r : ranges) set.add(r);
  return set;
}

TEST(StringWrapperPretests, LongLiteralCountsTheLineBreak) {
  EXPECT_TRUE(mayHaveLongLiteral(10, u"s = \"abcd\"\n"));  // 10 visible + "\n"
  EXPECT_FALSE(mayHaveLongLiteral(10, u"s = abcdef\n"));   // no quote
  EXPECT_FALSE(mayHaveLongLiteral(10, u"s = \"abcd\""));   // exactly 10
  EXPECT_TRUE(mayHaveLongLiteral(10, u"s = \"abcd\"\r\n"));
}

TEST(StringWrapperPretests, JoinableLiterals) {
  struct Case {
    StringView line;
    bool joinable;
  } cases[] = {
      {u"f(\"a\" + \"b\");", true},  {u"f(\"a\"+\"b\");", true},
      {u"f(\"a\" +\t\"b\");", true}, {u"f(\"a\" + x + \"b\");", false},
      {u"f(\"a + b\");", false},     {u"s = \"a\" +\n", false},
      {u"+ \"b\"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(mayHaveJoinableLiterals(c.line), c.joinable) << toUtf8(c.line);
}

TEST(StringWrapperPretests, NeedWrapping) {
  EXPECT_FALSE(needWrapping(20, u"class A {\n  int x = 1;\n}\n"));
  EXPECT_FALSE(needWrapping(20, u""));
  EXPECT_TRUE(needWrapping(20, u"class A {\n  String s = \"\"\"\n  x\"\"\";\n}\n"));
  EXPECT_TRUE(needWrapping(20, u"class A {\n  String s = \"a\" + \"b\";\n}\n"));
  EXPECT_TRUE(needWrapping(20, u"class A {\n  String s = \"abcdefgh\";\n}\n"));
  EXPECT_FALSE(needWrapping(20, u"class A {\n  int abcdefghijklmnopqrstuvwxyz;\n}\n"));
}

// needWrapping passes over the lines without a quote; it must answer what
// the three line tests answer over every line.
TEST(StringWrapperTest, NeedWrappingAgreesWithTheLineTests) {
  auto everyLine = [](int limit, StringView text) {
    for (auto it = Newlines::lineIterator(text); it.hasNext();) {
      StringView line = it.next();
      if (mayHaveLongLiteral(limit, line) || contains(line, u"\"\"\"") || mayHaveJoinableLiterals(line)) return true;
    }
    return false;
  };
  const StringView pieces[] = {u"a", u"  ", u"\t", u"\"", u"\"\"\"", u"+", u" + ", u"\n", u"\r", u"\r\n", u"xyzxyzxyz"};
  unsigned seed = 7;
  for (int round = 0; round < 4000; ++round) {
    String text;
    int n = static_cast<int>(seed % 64);
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      text += pieces[(seed >> 16) % std::size(pieces)];
    }
    seed = seed * 1103515245u + 12345u;
    for (int limit : {4, 10, 30}) ASSERT_EQ(needWrapping(limit, text), everyLine(limit, text)) << toUtf8(text);
  }
}

TEST(StringWrapperPretests, LinesNeedWrappingMarksTextBlocksWhole) {
  // Lines 3 to 6 hold a text block; the rest is short.
  String text =
      u"class A {\n"
      u"  int a;\n"
      u"  int b;\n"
      u"  String s = \"\"\"\n"
      u"    one\n"
      u"    two\n"
      u"    \"\"\";\n"
      u"}\n";
  std::vector<int> starts;
  for (auto it = Newlines::lineOffsetIterator(text); it.hasNext();) starts.push_back(it.next());
  auto line = [&](int i) { return Range::closedOpen(starts[i], starts[i + 1] - 1); };
  EXPECT_FALSE(linesNeedWrapping(20, text, rangeSet({line(0), line(1), line(2)})));
  EXPECT_TRUE(linesNeedWrapping(20, text, rangeSet({line(5)})));
  EXPECT_TRUE(linesNeedWrapping(20, text, rangeSet({line(3)})));
  EXPECT_TRUE(linesNeedWrapping(20, text, rangeSet({line(6)})));
  EXPECT_FALSE(linesNeedWrapping(20, text, rangeSet({line(7)})));
}

// The token pre-test answers false only where the reflower finds no edit:
// it may say true for more texts (a comment between two literals), never
// for fewer. A text that does not scan cleanly is left to the parse. With
// a cache, the edits are those of the plain parse whatever the pre-test
// said.
TEST(StringWrapperPretests, TokensMayNeedWrappingOnlyWhereTheReflowerMayEdit) {
  struct Case {
    const char16_t* text;
    int limit;
    bool may;
  };
  const Case cases[] = {
      {u"class A {\n  int x = 1; // a \"quoted\" word in a long comment\n}\n", 20, false},
      {u"class A {\n  /* \"a\" + \"b\" and a long line of comment */\n}\n", 20, false},
      {u"class A {\n  char c = '\"' + '\"';\n}\n", 120, false},
      {u"class A {\n  String s = \"a\"\n      + \"b\";\n}\n", 120, false},
      {u"class A {\n  int n = \"a\".length() + \"b\".length();\n}\n", 120, false},
      {u"class A {\n  String s = \"ab\";\n  int abcdefghijklmnopqrstuvwxyz;\n}\n", 20, false},
      {u"class A {\n  String s = \"a\" + \"b\";\n}\n", 120, true},
      {u"class A {\n  String s = \"a\" + /* c */ \"b\";\n}\n", 120, true},
      {u"class A {\n  String s = \"one two three four five\";\n}\n", 20, true},
      {u"class A {\n  String s = \"\"\"\n    x\"\"\";\n}\n", 120, true},
      {u"class A {\n  String s = \"a\r\n  + \"b\";\n}\n", 120, true},  // no clean scan
  };
  for (const Case& c : cases) {
    const String text(c.text);
    frontend::ScannedText scan(text);
    EXPECT_EQ(tokensMayNeedWrapping(c.limit, scan), c.may) << toUtf8(text);
    if (c.may) continue;
    EXPECT_TRUE(getReflowReplacements(c.limit, 8, text).isEmpty()) << toUtf8(text);
    ParseCache cache;
    EXPECT_TRUE(getReflowReplacements(c.limit, 8, std::make_shared<const String>(text), &cache).isEmpty());
  }
}

TEST(StringWrapperPretests, CachedEditsAreThoseOfThePlainParse) {
  const char16_t* texts[] = {
      u"class A {\n  String s = \"a\" + \"b\";\n}\n",
      u"class A {\n  String s = \"one two three four five six seven\" + x;\n}\n",
      u"class A {\n  String s = \"\"\"\n      x\n      \"\"\";\n}\n",
  };
  for (const char16_t* t : texts) {
    const String text(t);
    ParseCache cache;
    EXPECT_EQ(toReplacements(getReflowReplacements(20, 8, std::make_shared<const String>(text), &cache)),
              toReplacements(getReflowReplacements(20, 8, text)))
        << toUtf8(text);
  }
}

TEST(StringWrapperRanges, MovePosition) {
  std::vector<Replacement> r = one(2, 5, u"xy");
  struct Case {
    int position;
    bool toStart;
    int moved;
  } cases[] = {{1, true, 1}, {2, true, 2}, {3, true, 2}, {3, false, 4}, {5, true, 4}, {7, false, 6}};
  for (const Case& c : cases) EXPECT_EQ(movePosition(c.position, r, c.toStart), c.moved) << c.position;

  std::vector<Replacement> insertion = one(4, 4, u"ab");
  EXPECT_EQ(movePosition(4, insertion, true), 4);
  EXPECT_EQ(movePosition(4, insertion, false), 4);
  EXPECT_EQ(movePosition(5, insertion, true), 7);

  // Several replacements add up before the position.
  std::vector<Replacement> two{Replacement::create(0, 1, u"abc"), Replacement::create(3, 5, u"")};
  EXPECT_EQ(movePosition(6, two, true), 6);
  EXPECT_EQ(movePosition(4, two, true), 5);
  EXPECT_EQ(movePosition(4, two, false), 5);
}

TEST(StringWrapperRanges, MoveRanges) {
  std::vector<Replacement> r = one(2, 5, u"xy");
  EXPECT_EQ(moveRanges(rangeSet({Range::closedOpen(3, 8)}), r), rangeSet({Range::closedOpen(2, 7)}));
  EXPECT_EQ(moveRanges(rangeSet({Range::closed(3, 7)}), r), rangeSet({Range::closedOpen(2, 7)}));
  EXPECT_TRUE(moveRanges(rangeSet({Range::closedOpen(2, 5)}), one(2, 5, u"")).isEmpty());
  // Ranges that come to touch are merged.
  EXPECT_EQ(moveRanges(rangeSet({Range::closedOpen(0, 3), Range::closedOpen(4, 6)}), one(2, 5, u"")),
            rangeSet({Range::closedOpen(0, 3)}));
}

TEST(StringWrapperRanges, HasOverlapNeedsASharedPosition) {
  RangeSet a = rangeSet({Range::closedOpen(0, 5)});
  EXPECT_FALSE(hasOverlap(a, rangeSet({Range::closedOpen(5, 9)})));
  EXPECT_TRUE(hasOverlap(a, rangeSet({Range::closedOpen(4, 9)})));
  EXPECT_FALSE(hasOverlap(a, RangeSet()));
}

ReflowEdits edits(std::initializer_list<std::pair<Range, StringView>> entries) {
  ReflowEdits out;
  for (const auto& [range, text] : entries) out.put(range, String(text));
  return out;
}

TEST(StringWrapperRanges, AppliedReplacements) {
  ReflowEdits e =
      edits({{Range::closedOpen(2, 5), u"xy"}, {Range::closedOpen(8, 9), u""}, {Range::closedOpen(10, 11), u"abc"}});
  std::vector<Range> placed = rangesAfterAppliedReplacements(e);
  std::vector<Range> expected{Range::closedOpen(2, 4), Range::closedOpen(7, 7), Range::closedOpen(8, 11)};
  EXPECT_EQ(placed, expected);
  EXPECT_EQ(applyReplacements(u"0123456789ABCDEF", e), u"01xy5679abcBCDEF");
  EXPECT_EQ(applyReplacements(u"0123", ReflowEdits()), u"0123");
}

TEST(StringWrapperSource, KeepsOnlyEditsInItsRanges) {
  Source source(u"0123456789abcdefghijklmnop", rangeSet({Range::closedOpen(0, 10)}));
  ReflowEdits e = edits({{Range::closedOpen(8, 20), u"x"}});
  EXPECT_EQ(source.withinRanges(e).size(), 1u);
  EXPECT_TRUE(source.withinRanges(edits({{Range::closedOpen(10, 20), u"x"}})).isEmpty());
  EXPECT_EQ(Source(source.text()).withinRanges(edits({{Range::closedOpen(10, 20), u"x"}})).size(), 1u);
}

TEST(StringWrapperSource, ApplyMovesTheRanges) {
  Source source(u"abcdefghij", rangeSet({Range::closedOpen(6, 8)}));
  Source applied = source.apply(edits({{Range::closedOpen(1, 3), u"XYZW"}}));
  EXPECT_EQ(applied.text(), u"aXYZWdefghij");
  EXPECT_EQ(applied.ranges(), rangeSet({Range::closedOpen(8, 10)}));
  // Without ranges, every derived source has none.
  EXPECT_FALSE(Source(u"abc").apply(edits({{Range::closedOpen(0, 1), u"z"}})).ranges().has_value());
}

TEST(StringWrapperSource, UnchangedBy) {
  Source source(u"abcdef");
  EXPECT_TRUE(source.unchangedBy(ReflowEdits()));
  EXPECT_TRUE(source.unchangedBy(edits({{Range::closedOpen(1, 3), u"bc"}})));
  EXPECT_FALSE(source.unchangedBy(edits({{Range::closedOpen(1, 3), u"bc"}, {Range::closedOpen(4, 5), u"E"}})));
}

TEST(StringWrapperSource, ValueSemantics) {
  Source a(u"text", rangeSet({Range::closedOpen(0, 2)}));
  Source b(u"text", rangeSet({Range::closedOpen(0, 2)}));
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_NE(a, Source(u"text"));
  EXPECT_EQ(Source(u"text"), Source(u"text"));
  EXPECT_EQ(a.toString(), u"Source[text=text, ranges=[[0..2)]]");
  EXPECT_EQ(Source(u"t").toString(), u"Source[text=t, ranges=null]");
}

TEST(StringWrapperEscapes, EscapeTests) {
  // s = a \ n \ \ n \ t \ \ t (source characters as written)
  StringView s = u"a\\n\\\\n\\t\\\\t";
  EXPECT_FALSE(isEscaped(s, 0));
  EXPECT_TRUE(isEscaped(s, 2));  // the n after one backslash
  EXPECT_EQ(hasEscapedNewlineAt(s, 1), 2);
  EXPECT_EQ(hasEscapedNewlineAt(s, 4), -1);  // the second backslash of an escaped one
  EXPECT_EQ(hasEscapedNewlineAt(s, 3), -1);  // backslash + backslash
  EXPECT_EQ(hasEscapedWhitespaceAt(s, 6), 2);
  EXPECT_EQ(hasEscapedWhitespaceAt(s, 9), -1);
  EXPECT_EQ(hasEscapedNewlineAt(s, -1), -1);
  EXPECT_EQ(hasEscapedNewlineAt(s, static_cast<int>(s.size()) - 1), -1);
  EXPECT_EQ(hasEscapedNewlineAt(u"\\r", 0), 2);
}

TEST(StringWrapperEscapes, JoiningWouldChangeEscapes) {
  struct Case {
    StringView left, right;
    bool changes;
  } cases[] = {
      {u"\\1", u"2", true},     {u"\\12", u"3", true},    {u"\\123", u"4", false}, {u"\\\\1", u"2", false},
      {u"\\1", u"8", false},    {u"\\1", u"a", false},    {u"\\1", u"", false},    {u"a", u"1", false},
      {u"\\u0041", u"b", true}, {u"a", u"\\u0042", true}, {u"\\\\u", u"x", true},  {u"x\\\\\\7", u"0", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(joiningWouldChangeEscapes(c.left, c.right), c.changes) << toUtf8(c.left) << " + " << toUtf8(c.right);
  }
}

TEST(StringWrapperLines, LineCommentStart) {
  struct Case {
    StringView text;
    int index;
  } cases[] = {
      {u"); // x", 3},  {u"\"//\" + x", -1},    {u"'/' // c", 4}, {u"\"a\\\"//\" //", 8},
      {u"/* // */", 3}, {u"\"unclosed //", -1}, {u"", -1},        {u"a / / b", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Reflower::lineCommentStart(c.text), c.index) << toUtf8(c.text);
}

std::vector<String> words(std::initializer_list<StringView> ws) { return {ws.begin(), ws.end()}; }

// The reflower finds the lines of its literals without a line map; it must
// count them as the map does, "\r\n" as one break, everywhere in a text.
TEST(StringWrapperLines, LineStartsAgreeWithTheLineMap) {
  const StringView pieces[] = {u"a", u"\"", u"\n", u"\r", u"\r\n", u"\n\r", u"xyz"};
  unsigned seed = 11;
  for (int round = 0; round < 2000; ++round) {
    String text;
    int n = static_cast<int>(seed % 16);
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      text += pieces[(seed >> 16) % std::size(pieces)];
    }
    seed = seed * 1103515245u + 12345u;
    const frontend::LineMap map(text);
    for (int p = 0; p <= length(text); ++p) {
      ASSERT_EQ(lineStartOf(text, p), map.getStartPosition(map.getLineNumber(p))) << toUtf8(text) << " at " << p;
      for (int q = p; q <= length(text); ++q) {
        ASSERT_EQ(Newlines::onOneLine(text, static_cast<size_t>(p), static_cast<size_t>(q)),
                  map.getLineNumber(p) == map.getLineNumber(q))
            << toUtf8(text);
      }
    }
  }
}

TEST(StringWrapperLines, ReflowFillsGreedily) {
  // Room 20 - 0 - 2 = 18 on the first line, 18 - 10 + 0 = 8 on the others.
  EXPECT_EQ(reflow(20, 8, 0, words({u"alpha", u" beta", u" gamma", u" delta"}), true, 0, 0, u"", u""),
            words({u"alpha beta gamma", u" delta"}));
  // A word longer than the room stays whole.
  EXPECT_EQ(reflow(20, 8, 0, words({u"abcdefghijklmnopqrstuvwxyz", u" b"}), true, 0, 0, u"", u""),
            words({u"abcdefghijklmnopqrstuvwxyz", u" b"}));
  // A line of fewer than 5 characters takes the next word whatever its length.
  EXPECT_EQ(reflow(20, 8, 0, words({u"ab", u" cdefghijklmnopqrstuvwxyz"}), true, 0, 0, u"", u""),
            words({u"ab cdefghijklmnopqrstuvwxyz"}));
  // An escaped line break ends its line even when the rest would fit.
  EXPECT_EQ(reflow(40, 8, 0, words({u"one\\n", u"two"}), true, 0, 0, u"", u""), words({u"one\\n", u"two"}));
  // With the chain after another operand, continuation lines are aligned
  // under it and get the first line's room; a chain that begins its
  // expression continues indentWidth deeper than its line, with "+ ".
  std::vector<String> six = words({u"aaaa", u" bbbb", u" cccc", u" dddd", u" eeee", u" ffff"});
  EXPECT_EQ(reflow(30, 8, 0, six, false, 10, 10, u"", u""), words({u"aaaa bbbb cccc", u" dddd eeee ffff"}));
  EXPECT_EQ(reflow(30, 8, 0, six, true, 10, 10, u"", u""), words({u"aaaa bbbb cccc", u" dddd", u" eeee", u" ffff"}));
  EXPECT_TRUE(reflow(30, 8, 0, {}, true, 0, 0, u"", u"").empty());
}

TEST(StringWrapperLines, Render) {
  EXPECT_EQ(render(u"\n", words({u"a", u" b", u" c"}), 4, u" //1", u" //2"),
            u"\"a\" //1\n    + \" b\" //2\n    + \" c\"");
  EXPECT_EQ(render(u"\r\n", words({u"a"}), 4, u" //1", u""), u"\"a\"");
  EXPECT_EQ(render(u"\n", {}, 4, u"", u""), u"");
}

TEST(StringWrapperLines, StringComponents) {
  auto components = [](StringView literals) {
    String text = u"class A { String s = " + String(literals) + u"; }";
    Reflower r(100, 8, text);
    std::vector<frontend::LiteralTree*> run;
    auto* field = r.unit()->getTypeDecls()[0]->as<frontend::ClassTree>()->getMembers()[0]->as<frontend::VariableTree>();
    for (frontend::ExpressionTree* e : flattenExpressionTree(field->getInitializer())) {
      run.push_back(e->as<frontend::LiteralTree>());
    }
    return stringComponents(r.text(), run);
  };
  EXPECT_EQ(components(u"\"alpha beta gamma\""), words({u"alpha", u" beta", u" gamma"}));
  // The tail of one literal and the head of the next form one piece when the
  // next one has a cut; a literal without any starts its own piece.
  EXPECT_EQ(components(u"\"ab cd\" + \"ef gh\""), words({u"ab", u" cdef", u" gh"}));
  EXPECT_EQ(components(u"\"ab cd\" + \"ef\""), words({u"ab", u" cd", u"ef"}));
  EXPECT_EQ(components(u"\"a\\r\\nb\\tc\""), words({u"a\\r\\n", u"b", u"\\tc"}));
  EXPECT_EQ(components(u"\" lead\""), words({u"", u" lead"}));
  // Blanks past ASCII: the ideographic space and the thin space.
  EXPECT_EQ(components(u"\"\u65e5\u672c \u8a9e\u3000x\u2009y\""),
            words({u"\u65e5\u672c", u" \u8a9e", u"\u3000x", u"\u2009y"}));
  EXPECT_TRUE(components(u"\"\" + \"\"").empty());
  // A backslash starts a blank or a line break only as the escape "\t",
  // "\n" or "\r" that no other backslash escapes.
  EXPECT_EQ(components(u"\"\\u30a8\\u30e9 \\u30fc\""), words({u"\\u30a8\\u30e9", u" \\u30fc"}));
  EXPECT_EQ(components(u"\"x\\\\ty\\\\\\tz\""), words({u"x\\\\ty\\\\", u"\\tz"}));
  EXPECT_EQ(components(u"\"x\\\\ny\\\\\\nz\""), words({u"x\\\\ny\\\\\\n", u"z"}));
}

TEST(StringWrapperMarkers, WorkedNumbering) {
  // A literal x, the chain, a literal y and the markers 1, 2 and 3.
  Reflower::LineMarkers markers({NonNlsMarkers::marker(1)}, 1, true, {1}, {}, u"); ");
  EXPECT_EQ(markers.firstLine(), u" //$NON-NLS-1$ //$NON-NLS-2$");
  EXPECT_EQ(markers.otherLines(), u" //$NON-NLS-1$");
  EXPECT_EQ(markers.tail(3), u"); //$NON-NLS-1$ //$NON-NLS-2$");
  EXPECT_EQ(markers.tail(1), u"); //$NON-NLS-1$ //$NON-NLS-2$ //$NON-NLS-3$");
}

TEST(StringWrapperMarkers, NoMarkersLeftDropsTheComment) {
  Reflower::LineMarkers markers({NonNlsMarkers::marker(1)}, 1, false, {}, {}, u");  \t");
  EXPECT_EQ(markers.firstLine(), u" //$NON-NLS-1$");
  EXPECT_EQ(markers.otherLines(), u"");
  EXPECT_EQ(markers.tail(2), u");");
  EXPECT_EQ(markers.tail(1), u");  \t//$NON-NLS-1$");
  Reflower::LineMarkers unmatched({}, 0, true, {}, {NonNlsMarkers::marker(0), NonNlsMarkers::marker(7)}, u"; ");
  EXPECT_EQ(unmatched.tail(2), u"; //$NON-NLS-1$ //$NON-NLS-0$ //$NON-NLS-7$");
}

TEST(StringWrapperReflower, LongLiteralAtTheEndOfATextWithoutLineBreak) {
  String text = u"class A { String s = \"one two three four five six seven\"; }";
  ReflowEdits e = getReflowReplacements(40, 8, text);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(applyReplacements(text, e),
            u"class A { String s = \"one two three\"\n        + \" four five six seven\"; }");
}

TEST(StringWrapperReflower, ChainOfEmptyLiteralsIsNeverSplit) {
  String text = u"class A {\n  String s = \"\" + \"\"; // a comment that makes the line long\n}\n";
  EXPECT_TRUE(getReflowReplacements(40, 8, text).isEmpty());
}

// The leaves of a path, from its leaf up to the unit.
std::vector<const frontend::Tree*> leaves(frontend::TreePathPtr path) {
  std::vector<const frontend::Tree*> out;
  for (; path; path = path->getParentPath()) out.push_back(path->getLeaf());
  return out;
}

// Each scanner notes, at every literal and binary operator (where reflow
// asks), the path of the tree and the tree it stands in.
struct Seen {
  std::vector<const frontend::Tree*> path;
  const frontend::Tree* parent;
  friend bool operator==(const Seen&, const Seen&) = default;
};

struct PathScanner : frontend::TreePathScanner {
  std::vector<Seen> seen;
  void note() { seen.push_back({leaves(getCurrentPath()), getCurrentPath()->getParentPath()->getLeaf()}); }
  void visitLiteral(frontend::LiteralTree*) override { note(); }
  void visitBinary(frontend::BinaryTree* tree) override {
    note();
    TreePathScanner::visitBinary(tree);
  }
};

struct LazyPathScanner : AncestorScanner {
  std::vector<Seen> seen;
  void note() { seen.push_back({leaves(currentPath()), parent()}); }
  void visitLiteral(frontend::LiteralTree*) override { note(); }
  void visitBinary(frontend::BinaryTree* tree) override {
    note();
    AncestorScanner::visitBinary(tree);
  }
};

// Reflow's scanner makes a path only where asked: it must be the one the
// path scanner holds there.
TEST(StringWrapperReflower, AncestorPathsAreTheTreePaths) {
  String text =
      u"class A {\n  String s = f(\"a\" + (\"b\" + x), new int[] {1, 2}) + \"\"\"\n    t\"\"\";\n"
      u"  void g() { for (int i : l) { if (i > 0) h(() -> \"c\" + i); } }\n}\n";
  frontend::ParseResult parsed = parse(text, false);
  frontend::CompilationUnitTree* unit = parsed.getCompilationUnit();
  PathScanner paths;
  paths.scan(frontend::TreePath::root(unit));
  LazyPathScanner lazy;
  lazy.scan(unit);
  EXPECT_EQ(paths.seen.size(), 12u);
  EXPECT_TRUE(lazy.seen == paths.seen);
}

}  // namespace
}  // namespace zd::StringWrapper
