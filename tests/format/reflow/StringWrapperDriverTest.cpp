// The reflow passes over stand-in layouts: when a pass lays out, how many
// passes run, what a pass hands back, and how a failed proof or a text that
// does not parse is reported.
#include <gtest/gtest.h>

#include "base/FormatterException.h"
#include "format/reflow/StringWrapper.h"
#include "frontend/tree/Pretty.h"
#include "java/ParseCache.h"

namespace zd::StringWrapper {
namespace {

// A layout that changes nothing and counts its calls.
struct CountingLayout {
  int calls = 0;
  std::vector<std::vector<Range>> ranges;
  ReflowLayout layout() {
    return ReflowLayout{8, [this](const Source& source, const std::vector<Range>& r) {
                          ++calls;
                          ranges.push_back(r);
                          return source;
                        }};
  }
};

// A layout that never settles: it shifts every line of the text block one
// column right (its value stays the same) and adds a blank at the end of the
// text, so every pass re-indents the text block and ends with a new text.
ReflowLayout restlessLayout(int* calls) {
  return ReflowLayout{8, [calls](const Source& source, const std::vector<Range>&) {
                        ++*calls;
                        String text = source.text();
                        size_t open = text.find(u"\"\"\"");
                        size_t close = text.find(u"\"\"\"", open + 3);
                        for (size_t i = text.rfind(u'\n', close); i > open; i = text.rfind(u'\n', i - 1)) {
                          text.insert(i + 1, u" ");
                        }
                        return Source(text + u" ");
                      }};
}

const String kFormedTextBlock = u"class A {\n    String s = \"\"\"\n        x\n        \"\"\";\n}\n";

TEST(StringWrapperDriver, TextThatCannotNeedReflowIsReturnedWithoutLayout) {
  CountingLayout layout;
  Source input(u"class A {\n    int x = 1;\n}\n");
  EXPECT_EQ(wrap(40, input, layout.layout(), false), input);
  EXPECT_EQ(layout.calls, 0);
}

TEST(StringWrapperDriver, FormattedPassLaysOutOnlyTheNewTexts) {
  CountingLayout layout;
  String text = u"class A {\n    String s = \"one two three four five six\";\n}\n";
  Source result = wrapOnce(40, Source(text), layout.layout(), true);
  EXPECT_EQ(result.text(), u"class A {\n    String s = \"one two three four\"\n            + \" five six\";\n}\n");
  ASSERT_EQ(layout.calls, 1);
  // The place of the new text in the edited text.
  std::vector<Range> placed{Range::closedOpen(25, 71)};
  EXPECT_EQ(layout.ranges[0], placed);
}

TEST(StringWrapperDriver, UnformattedPassLaysOutTheEditedRegionsFirst) {
  CountingLayout layout;
  String text = u"class A {\n    String s = \"one two three four five six\";\n}\n";
  Source result = wrapOnce(40, Source(text), layout.layout(), false);
  EXPECT_EQ(result.text(), u"class A {\n    String s = \"one two three four\"\n            + \" five six\";\n}\n");
  ASSERT_EQ(layout.calls, 2);
  std::vector<Range> edited{Range::closedOpen(25, 54)};
  EXPECT_EQ(layout.ranges[0], edited);
}

TEST(StringWrapperDriver, PassWhoseEditsChangeNothingReturnsItsInput) {
  CountingLayout layout;
  Source input(kFormedTextBlock);
  EXPECT_EQ(wrapOnce(40, input, layout.layout(), true), input);
  EXPECT_EQ(layout.calls, 0);
  // Not known to be formatted: the regions are laid out (here to the same
  // text), and the unchanged edits end the pass.
  EXPECT_EQ(wrapOnce(40, input, layout.layout(), false), input);
  EXPECT_EQ(layout.calls, 1);
}

TEST(StringWrapperDriver, EditsAfterAMovingLayoutAreLaidOutWhenTheyChangeTheText) {
  // The layout only adds a blank at the end: the edits computed again on its
  // text change nothing, and nothing more is laid out.
  int calls = 0;
  ReflowLayout blank{8, [&calls](const Source& source, const std::vector<Range>&) {
                       ++calls;
                       return Source(source.text() + u" ");
                     }};
  Source joined = wrapOnce(40, Source(u"class A {\n    String s = \"x\" + \"y\";\n}\n"), blank, true);
  EXPECT_EQ(joined.text(), u"class A {\n    String s = \"xy\";\n}\n ");
  EXPECT_EQ(calls, 1);

  // The layout moves the text block: the edits that re-indent it are laid
  // out once more, at the place of the re-indented text block.
  calls = 0;
  std::vector<std::vector<Range>> ranges;
  ReflowLayout restless = restlessLayout(&calls);
  ReflowLayout recording{8, [&](const Source& source, const std::vector<Range>& r) {
                           ranges.push_back(r);
                           return restless.format(source, r);
                         }};
  String text = u"class A {\n    String s = \"x\" + \"y\";\n    String t = \"\"\"\n        x\n        \"\"\";\n}\n";
  Source result = wrapOnce(40, Source(text), recording, true);
  ASSERT_EQ(calls, 2);
  int block = static_cast<int>(result.text().find(u"\"\"\""));
  std::vector<Range> placed{Range::closedOpen(block, block + 25)};
  EXPECT_EQ(ranges[1], placed);
  EXPECT_EQ(result.text().substr(block, 28), u"\"\"\"\n         x\n         \"\"\";");
}

TEST(StringWrapperDriver, AtMostFivePasses) {
  int calls = 0;
  Source result = wrap(40, Source(kFormedTextBlock), restlessLayout(&calls), false);
  // Five passes of three layouts each: before the edits, after them, and
  // after the edits that re-indent the text block the layout moved, which
  // leaves it moved once more. Each layout left one more blank.
  EXPECT_EQ(calls, 3 * kMaxReflowPasses);
  EXPECT_EQ(result.text(), u"class A {\n    String s = \"\"\"\n         x\n         \"\"\";\n}\n" +
                               String(3 * kMaxReflowPasses, u' '));
}

TEST(StringWrapperDriver, OnlyTheFirstPassSeesTheFormattedFlag) {
  int calls = 0;
  String text =
      u"class A {\n    String s = \"one two three four five six\";\n    String t = \"\"\"\n        x\n        "
      u"\"\"\";\n}\n";
  wrap(40, Source(text), restlessLayout(&calls), true);
  // Two layouts in the first pass (none before the edits), three in each of
  // the other four.
  EXPECT_EQ(calls, 2 + 3 * (kMaxReflowPasses - 1));
  // A text already in its reflowed form ends at once.
  calls = 0;
  EXPECT_EQ(wrap(40, Source(kFormedTextBlock), restlessLayout(&calls), true).text(), kFormedTextBlock);
  EXPECT_EQ(calls, 0);
}

TEST(StringWrapperDriver, RangesTravelThroughThePasses) {
  CountingLayout layout;
  String text = u"class A {\n    String a = \"one two three four five six\";\n    String b = \"x\" + \"y\";\n}\n";
  RangeSet ranges;
  int b = static_cast<int>(text.find(u"String b"));
  ranges.add(Range::closedOpen(b, b + 20));
  Source result = wrap(40, Source(text, ranges), layout.layout(), true);
  EXPECT_EQ(result.text(), u"class A {\n    String a = \"one two three four five six\";\n    String b = \"xy\";\n}\n");
  // The range ended with the joined run, so it ends with the new text.
  ASSERT_TRUE(result.ranges().has_value());
  EXPECT_EQ(toUtf8(result.ranges()->toString()),
            toUtf8(Range::closedOpen(b, b + 15).toString().insert(0, u"[") + u"]"));
}

// The passes over a parse cache answer the next pass ahead where they can
// (its line pre-test, its edits, its layout): they end with the same text
// after the same layouts as the passes that find everything anew.
TEST(StringWrapperDriver, PassesOverACacheEndAsPassesWithoutOne) {
  const String cases[] = {
      // Split into lines that no longer pass the line pre-test.
      u"class A {\n    String s = \"one two three four five six\";\n}\n",
      // Joined.
      u"class A {\n    String s = \"x\" + \"y\";\n}\n",
      // Split, while a literal that cannot be split keeps its long line.
      u"class A {\n    String s = \"one two three four five six\";\n    String t = "
      u"\"onetwothreefourfivesixseveneight\";\n}\n",
      // Joined beside a text block that stays as it is.
      u"class A {\n    String s = \"x\" + \"y\";\n    String t = \"\"\"\n        x\n        \"\"\";\n}\n",
  };
  for (const String& text : cases) {
    for (bool formatted : {false, true}) {
      CountingLayout plain;
      CountingLayout cached;
      ParseCache parses;
      ReflowLayout overCache = cached.layout();
      overCache.parses = &parses;
      Source expected = wrap(40, Source(text), plain.layout(), formatted);
      EXPECT_EQ(toUtf8(wrap(40, Source(text), overCache, formatted).text()), toUtf8(expected.text())) << toUtf8(text);
      EXPECT_EQ(cached.calls, plain.calls) << toUtf8(text);
    }
  }
}

TEST(StringWrapperDriver, TextThatDoesNotParseFailsWithItsDiagnostics) {
  CountingLayout layout;
  try {
    wrapOnce(40, Source(u"class A {\n    String s = \"a\" + \"b\"\n}\n"), layout.layout(), true);
    FAIL() << "no failure";
  } catch (const FormatterException& e) {
    EXPECT_EQ(e.diagnostics().front().line(), 2);
  }
}

// A layout that rewrites one piece of the text, the first time it meets
// it; the proof runs with the parses of a cache or with parses of its own.
struct ProofCase {
  const char16_t* from;
  const char16_t* to;
  bool keepsMeaning;
  bool cached;
};

void PrintTo(const ProofCase& c, std::ostream* os) {
  *os << toUtf8(c.from) << " -> " << toUtf8(c.to) << (c.cached ? " (cached)" : "");
}

class StringWrapperProof : public testing::TestWithParam<ProofCase> {};

TEST_P(StringWrapperProof, FailsOnlyWhenTheMeaningChanged) {
  if (frontend::printTree(parse(u"class A {}", true).getCompilationUnit()).empty()) {
    GTEST_SKIP() << "the printed form of syntax trees is not there yet";
  }
  const ProofCase& c = GetParam();
  ParseCache parses;
  bool done = false;
  ReflowLayout layout{8,
                      [&](const Source& source, const std::vector<Range>&) {
                        String text = source.text();
                        size_t at = text.find(c.from);
                        if (done || at == String::npos) return source;
                        done = true;
                        text.replace(at, String(c.from).size(), c.to);
                        return Source(text);
                      },
                      c.cached ? &parses : nullptr};
  String text = u"class A {\n    String s = \"x\" + \"y\";\n    boolean b = c == \"pq\";\n    String t = \"pq\";\n}\n";
  try {
    Source result = wrapOnce(40, Source(text), layout, true);
    EXPECT_TRUE(c.keepsMeaning) << "no failure";
    EXPECT_NE(result.text().find(c.to), String::npos);
  } catch (const FormatterException& e) {
    ASSERT_FALSE(c.keepsMeaning) << e.what();
    String message = e.diagnostics().front().message();
    EXPECT_TRUE(message.starts_with(u"Something has gone terribly wrong. Please file a bug: ")) << e.what();
    size_t actual = message.find(u"\n\n=== Actual: ===\n");
    size_t expected = message.find(u"\n=== Expected: ===\n");
    ASSERT_NE(actual, String::npos);
    ASSERT_NE(expected, String::npos);
    EXPECT_TRUE(message.ends_with(u"\n"));
  }
  EXPECT_TRUE(done);
}

// A literal split under a "+" folds back to the same constant; under "=="
// it does not, as the compiler reads it.
INSTANTIATE_TEST_SUITE_P(Cases, StringWrapperProof,
                         testing::Values(ProofCase{u"\"xy\"", u"\"xz\"", false, false},
                                         ProofCase{u"\"xy\"", u"\"xz\"", false, true},
                                         ProofCase{u"c == \"pq\"", u"c == \"p\"\n            + \"q\"", false, false},
                                         ProofCase{u"c == \"pq\"", u"c == \"p\"\n            + \"q\"", false, true},
                                         ProofCase{u"t = \"pq\"", u"t = \"p\"\n            + \"q\"", true, false},
                                         ProofCase{u"t = \"pq\"", u"t = \"p\"\n            + \"q\"", true, true}));

}  // namespace
}  // namespace zd::StringWrapper
