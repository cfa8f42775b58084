#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "JdkSample.h"
#include "base/FormatterException.h"
#include "format/Formatter.h"
#include "format/modifiers/ModifierOrderer.h"
#include "testing/ScanComparison.h"

namespace zd {
namespace {

// The whole text reordered on its scan, as the formatter reorders a whole
// text: the rewritten text, or the text itself when nothing moved. The
// scan of the rewritten text must be what a fresh scan of it gives.
String reorderOnTheScan(const String& text) {
  auto shared = std::make_shared<const String>(text);
  std::unique_ptr<frontend::ScannedText> scan;
  std::optional<ModifierOrderer::Rewrite> rewrite = ModifierOrderer::reorderModifiers(shared, scan);
  if (!rewrite) {
    EXPECT_TRUE(scan != nullptr && scan->scanner().scannedToEnd());
    return text;
  }
  EXPECT_EQ(rewrite->text->size(), text.size());
  if (rewrite->scan) {
    EXPECT_EQ(frontend::compareScans(*frontend::completeScan(*rewrite->text), *rewrite->scan), "");
  }
  return *rewrite->text;
}

// Reorders within the given ranges (the whole text when none are given,
// then on the scan too, which must sort the same runs).
std::string reorder(const std::string& text, std::vector<Range> ranges = {}) {
  String t = fromUtf8(text);
  const bool whole = ranges.empty();
  if (whole) ranges.push_back(Range::closedOpen(0, length(t)));
  auto input = std::make_shared<JavaInput>(t);
  const String out = ModifierOrderer::reorderModifiers(input, ranges)->getText();
  if (whole) {
    EXPECT_EQ(toUtf8(reorderOnTheScan(t)), toUtf8(out)) << text;
  }
  return toUtf8(out);
}

// The range of the n-th occurrence (from 0) of a word in the text.
Range rangeOf(const std::string& text, const std::string& word, int n = 0) {
  size_t at = text.find(word);
  while (n-- > 0) at = text.find(word, at + 1);
  return Range::closedOpen(static_cast<int>(at), static_cast<int>(at + word.size()));
}

struct Case {
  const char* name;
  const char* input;
  const char* expected;
};

TEST(ModifierOrdererTest, RunsComeOutInCanonicalOrder) {
  const Case cases[] = {
      {"three out of order", "final static public int x;", "public static final int x;"},
      {"in order stays", "public static final int x;", "public static final int x;"},
      {"duplicates keep their places", "static public public int x;", "public public static int x;"},
      {"every keyword",
       "strictfp native synchronized volatile transient final static default abstract private protected public int x;",
       "public protected private abstract default static final transient volatile synchronized native strictfp int x;"},
      {"non-sealed", "final non-sealed public class C {}", "public non-sealed final class C {}"},
      {"sealed", "sealed public interface I {}", "public sealed interface I {}"},
      {"non-final is no modifier and ends the run", "static non-final public int x;", "static non-final public int x;"},
      {"value is no modifier", "value static public int x;", "value public static int x;"},
      {"block comment stays between the words", "public /* c */ final static int x;",
       "public /* c */ static final int x;"},
      {"line comment and line break stay", "final // why\nstatic\n  public int x;",
       "public // why\nstatic\n  final int x;"},
      {"annotation ends a run", "static @Deprecated public int x;", "static @Deprecated public int x;"},
      {"annotation after the run", "final public @Deprecated static int x;", "public final @Deprecated static int x;"},
      {"two declarations", "class C { final static int a; synchronized public static void f() {} }",
       "class C { static final int a; public static synchronized void f() {} }"},
      // The line break after a parameter-name comment belongs to no token;
      // it stays in the text.
      {"line break after a parameter-name comment", "class C { static /* a= */\npublic int x; final static int y; }",
       "class C { public /* a= */\nstatic int x; static final int y; }"},
      {"no tokens", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reorder(c.input), c.expected) << c.name;
  }
}

TEST(ModifierOrdererTest, EveryPermutationSorts) {
  std::vector<std::string> words = {"public", "abstract", "static", "final"};
  std::sort(words.begin(), words.end());
  do {
    std::string text = "class C { ";
    for (const auto& w : words) text += w + " ";
    text += "void f(); }";
    EXPECT_EQ(reorder(text), "class C { public abstract static final void f(); }") << text;
  } while (std::next_permutation(words.begin(), words.end()));
}

TEST(ModifierOrdererTest, SameInputWhenNothingMoves) {
  for (const char* text : {"", "public static final int x;", "static @A public int x;", "int x; // static public"}) {
    auto input = std::make_shared<JavaInput>(fromUtf8(text));
    EXPECT_EQ(ModifierOrderer::reorderModifiers(input, {Range::closedOpen(0, length(input->getText()))}), input)
        << text;
  }
}

// Only the first modifier of a run is tested against the ranges; the rest of
// the run moves with it wherever it stands.
TEST(ModifierOrdererTest, ARunMovesWhenItsFirstModifierIsInTheRanges) {
  std::string text = "class C {\n  final static\n  public int a;\n  static public int b;\n}\n";
  struct RangeCase {
    const char* name;
    std::vector<Range> ranges;
    std::string expected;
  };
  const RangeCase cases[] = {
      {"over the first modifier only",
       {rangeOf(text, "final")},
       "class C {\n  public static\n  final int a;\n  static public int b;\n}\n"},
      {"over a later modifier: the run starts there",
       {rangeOf(text, "static")},
       "class C {\n  final public\n  static int a;\n  static public int b;\n}\n"},
      {"over the last modifier: a run of one stays", {rangeOf(text, "public int a")}, text},
      {"from the first modifier into the type",
       {rangeOf(text, "static public int b")},
       "class C {\n  final static\n  public int a;\n  public static int b;\n}\n"},
      {"ending inside the run",
       {rangeOf(text, "static", 1)},
       "class C {\n  final static\n  public int a;\n  public static int b;\n}\n"},
      {"two ranges over one run",
       {rangeOf(text, "final static"), rangeOf(text, "public int a")},
       "class C {\n  public static\n  final int a;\n  static public int b;\n}\n"},
      {"over no modifier", {rangeOf(text, "int a;")}, text},
  };
  for (const RangeCase& c : cases) {
    EXPECT_EQ(reorder(text, c.ranges), c.expected) << c.name;
  }
}

// The formatter writes back whole declarations, so a run that reaches past

// The groups are those of a walk over the whole text: a range that starts
// inside "non-sealed" does not hold that group, whose "sealed" is no
// modifier of its own and starts no run with what follows.
TEST(ModifierOrdererTest, ARangeInsideNonSealedCutsTheGroupsOfTheWholeText) {
  std::string text = "non-sealed static class A {}\nnon-non-sealed static class B {}\n";
  struct RangeCase {
    const char* name;
    std::vector<Range> ranges;
    std::string expected;
  };
  const RangeCase cases[] = {
      {"from the dash", {rangeOf(text, "-sealed static class A")}, text},
      {"from sealed", {rangeOf(text, "sealed static class A")}, text},
      // "non-non" is a group of no modifier; the "sealed" after it is one.
      {"from the second non",
       {rangeOf(text, "non-sealed static class B")},
       "non-sealed static class A {}\nnon-non-static sealed class B {}\n"},
      {"from sealed after two nons",
       {rangeOf(text, "sealed static class B")},
       "non-sealed static class A {}\nnon-non-static sealed class B {}\n"},
      {"over the whole first group",
       {rangeOf(text, "non-sealed static class A")},
       "static non-sealed class A {}\nnon-non-sealed static class B {}\n"},
  };
  for (const RangeCase& c : cases) {
    EXPECT_EQ(reorder(text, c.ranges), c.expected) << c.name;
  }
}
// the requested range loses or doubles no word: formatting any one token of
// the text keeps the same tokens.
TEST(ModifierOrdererTest, FormattingAnyOneTokenKeepsEveryToken) {
  String text = fromUtf8(
      "class C {\n"
      "  final static\n"
      "      public int a;\n"
      "  synchronized /* lock */ static // shared\n"
      "  public void f() {}\n"
      "  final non-sealed public class D {}\n"
      "  static @Deprecated final public int b;\n"
      "}\n");
  auto sortedTokens = [](const String& t) {
    std::vector<String> out;
    JavaInput input(t);
    for (const Token& token : input.getTokens()) out.emplace_back(token.getTok().getText());
    std::sort(out.begin(), out.end());
    return out;
  };
  std::vector<String> expected = sortedTokens(text);
  Formatter formatter;
  JavaInput input(text);
  for (const Token& token : input.getTokens()) {
    const Tok& tok = token.getTok();
    if (tok.length() == 0) continue;
    String out = formatter.formatSource(text, {Range::closedOpen(tok.getPosition(), tok.getPosition() + tok.length())});
    EXPECT_EQ(sortedTokens(out), expected)
        << "range over " << toUtf8(tok.getText()) << " at " << tok.getPosition() << ":\n"
        << toUtf8(out);
  }
}

TEST(ModifierOrdererTest, RewrittenTextKeepsItsLength) {
  std::string text = "class C { static /* a= */\n\npublic int x; final non-sealed public class D {} }";
  std::string out = reorder(text);
  EXPECT_EQ(out.size(), text.size());
  std::string a = text, b = out;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
}

// The rewritten text's input walks a scan derived from the scan of the
// text as written: both are what a fresh tokenizer makes of the rewritten
// text, wherever the moved words stand (beside comments, line breaks,
// literals, at the ends of the text), and the parse can walk the scan.
TEST(ModifierOrdererTest, RewrittenInputIsWhatAFreshTokenizerMakes) {
  const char* const cases[] = {
      "final public class A {}",
      "class A { static public int x; }",
      "class A { final static\n  private int x = 1; }",
      "class A { static /* a= */ public\r\n  final int x; }",
      "class A {\n  final // why\n  public static int x;\n}\n",
      "class A { synchronized static public void f() { String s = \"static public\"; } }",
      "sealed public abstract class A permits B {} final non-sealed public class B extends A {}",
      "class A { final public int x; /** doc */ static public int y; String t = \"\"\"\n  a\n  \"\"\"; }",
      "class A { transient volatile private int x; static private final String s = \"\\u00e9\"; }",
      "class A {\tstatic\tpublic\tint x;\t}",
      "class A { private int x; \n final public String s = \"\u00e9\"; \n }",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    const String text = fromUtf8(c);
    auto input = std::make_shared<JavaInput>(text);
    std::shared_ptr<JavaInput> rewritten =
        ModifierOrderer::reorderModifiers(input, {Range::closedOpen(0, length(text))});
    ASSERT_NE(rewritten, input);
    JavaInput fresh(rewritten->getText());
    EXPECT_EQ(frontend::compareInputs(fresh, *rewritten), "");
    std::unique_ptr<frontend::ScannedText> scan = rewritten->takeScan();
    ASSERT_NE(scan, nullptr);
    EXPECT_TRUE(scan->isCleanScanOf(rewritten->getText()));
    EXPECT_EQ(frontend::compareScans(*frontend::completeScan(rewritten->getText()), *scan), "");
  }
}

// The scan keeps an operator of several characters whole where an input
// cuts it into one token a character: around "non" both walks still cut
// the same groups.
TEST(ModifierOrdererTest, TheScanSortsTheRunsTheTokensSort) {
  for (const char* text : {
           "final non-sealed public class C {}",
           "final non - sealed public class C {}",
           "final non/* c */-sealed public class C {}",
           "static non->public final int x;",
           "static non--final public int x;",
           "static non-=public final int x;",
           "static non - ->public final int x;",
           "static non -- sealed final public int x;",
           "final public non",
           "final public non-",
           "x = a >>>= b; final static public int y;",
           "final public int x = 1; // static public",
       }) {
    reorder(text);
  }
}

// Over the JDK's java.util, the scan sorts the runs the tokens sort, and
// the input of each rewritten text, walking the derived scan, is what a
// fresh tokenizer makes of that text.
TEST(ModifierOrdererTest, JdkSourcesSortTheSameOnTheScan) {
  const std::filesystem::path jdk = testsupport::findJdk();
  if (jdk.empty()) GTEST_SKIP() << "no JDK 25 found under /usr/lib/jvm; the sample comes from its src.zip";
  const std::filesystem::path sample = testsupport::jdkSample(jdk, ZD_BINARY_DIR);
  if (sample.empty()) GTEST_SKIP() << "could not unpack the JDK's src.zip";
  int moved = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sample / "java.base/java/util")) {
    if (entry.path().extension() != ".java") continue;
    auto text = std::make_shared<const String>(testsupport::readSource(entry.path()));
    auto input = std::make_shared<JavaInput>(*text);
    std::shared_ptr<JavaInput> byTokens =
        ModifierOrderer::reorderModifiers(input, {Range::closedOpen(0, length(*text))});
    std::unique_ptr<frontend::ScannedText> scan;
    std::optional<ModifierOrderer::Rewrite> rewrite = ModifierOrderer::reorderModifiers(text, scan);
    ASSERT_EQ(rewrite.has_value(), byTokens != input) << entry.path();
    if (!rewrite) continue;
    ++moved;
    ASSERT_TRUE(*rewrite->text == byTokens->getText()) << entry.path();
    ASSERT_NE(rewrite->scan, nullptr) << entry.path();
    JavaInput fresh(rewrite->text);
    JavaInput derived(rewrite->text, std::move(rewrite->scan));
    ASSERT_EQ(frontend::compareInputs(fresh, derived), "") << entry.path();
  }
  EXPECT_GT(moved, 0);
}

TEST(ModifierOrdererTest, RangePastTheEndFails) {
  auto input = std::make_shared<JavaInput>(u"static public int x;");
  try {
    ModifierOrderer::reorderModifiers(input, {Range::closedOpen(0, 100)});
    FAIL();
  } catch (const FormatterException& e) {
    EXPECT_EQ(toUtf8(e.message()), "error: invalid length 100, offset + length (100) is outside the file");
  }
}

}  // namespace
}  // namespace zd
