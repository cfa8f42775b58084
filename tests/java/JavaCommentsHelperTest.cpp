/*
 * Checks what becomes of a comment when it is rewritten for a given column. A table of small
 * sources goes through JavaInput, commentTok picks one comment, and the helper built on that same
 * input rewrites it for comparison with a literal text. Tests of the helper's static functions
 * follow, one function at a time. The last test runs over JDK sources and has no expected texts:
 * content and written define there what a rewrite may change, and rewriting a result a second time
 * shows whether it is stable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "JdkSample.h"
#include "base/Chars.h"
#include "base/Newlines.h"
#include "base/NonNlsMarkers.h"
#include "java/JavaCommentsHelper.h"
#include "java/JavaInput.h"

namespace zd {
namespace {

// The n-th comment tok of an input.
const Tok& commentTok(const JavaInput& input, int n) {
  for (const Tok& tok : input.getToks()) {
    // The count drops only at comments, because the right operand is not evaluated for other toks,
    // so n is zero-based. Asking for more comments than there are ends in the exception below.
    if (tok.isComment() && n-- == 0) return tok;
  }
  throw std::logic_error("no such comment");
}

struct RewriteCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // or underscores.
  const char* name;
  std::string source;
  int comment;  // which comment of the source
  // The column the comment is to start at, which need not be its column in the source: the first
  // case has its comment at 11 and asks for 4.
  int column;
  bool formatJavadoc;
  std::string expected;
};

// GoogleTest finds this by argument lookup; printing the name alone keeps whole sources out of the
// output.
void PrintTo(const RewriteCase& c, std::ostream* out) { *out << c.name; }

class RewriteTest : public testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteTest, Rewrite) {
  const RewriteCase& c = GetParam();
  JavaInput input(fromUtf8(c.source));
  JavaCommentsHelper helper(input, JavaFormatterOptions::builder().formatJavadoc(c.formatJavadoc).build());
  EXPECT_EQ(toUtf8(helper.rewrite(commentTok(input, c.comment), 0, c.column)), c.expected);
}

std::string spaces(int n) { return std::string(n, ' '); }

// The expected texts have no indentation before their first line, only before later ones. In
// wrappedTwice, column 105 leaves 15 of 120 characters: "/// aaaa bbbb" takes 13 and the next word
// would make it 18, so the split falls before cccc. In freeForm the least indented later line, the
// closing one at 3, moves to column 2 and the others shift with it, so x goes from 6 to 5 and y
// from 8 to 7. The cases with CRLF expect the same line ending at the breaks that wrapping adds.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewriteTest,
    testing::Values(
        RewriteCase{"line", "class A {} // note", 0, 4, false, "// note"},
        RewriteCase{"missingSpace", "class A {} //note  ", 0, 4, false, "// note"},
        RewriteCase{"missingSpaceAfterThreeSlashes", "class A {} ///note", 0, 4, false, "/// note"},
        RewriteCase{"noinspection", "class A {} //noinspection Foo", 0, 4, false, "//noinspection Foo"},
        // Column 100, 30 characters: split at the last space at or before index 20.
        RewriteCase{"wrapped", "class A {} // aaaa bbbb cccc dddd eeee ff", 0, 100, false,
                    "// aaaa bbbb cccc\n" + spaces(100) + "// dddd eeee ff"},
        // Several splits; a continuation keeps the comment's own slashes.
        RewriteCase{"wrappedTwice", "class A {} /// aaaa bbbb cccc dddd eeee ff gg", 0, 105, false,
                    "/// aaaa bbbb\n" + spaces(105) + "/// cccc dddd\n" + spaces(105) + "/// eeee ff gg"},
        RewriteCase{"longWord", "class A {} // " + std::string(200, 'x'), 0, 0, false, "// " + std::string(200, 'x')},
        RewriteCase{"startsBeyondLimit", "class A {} // a b", 0, 130, false, "// a b"},
        RewriteCase{"markersNeverWrap", "class A {} //$NON-NLS-1$ //$NON-NLS-2$", 0, 110, false,
                    "//$NON-NLS-1$ //$NON-NLS-2$"},
        // A trailing comment continued on the next line in its column is one tok.
        RewriteCase{"continuedTrailing", "class A { int x; // a\n                 //b\n}", 0, 20, false,
                    "// a\n" + spaces(20) + "// b"},
        // Script-runner directives before the first token are left alone,
        // however long; after it they are ordinary comments.
        RewriteCase{"directive", "//DEPS com.example:lib:1.0 " + std::string(120, 'y') + "\nclass A {}", 0, 0, false,
                    "//DEPS com.example:lib:1.0 " + std::string(120, 'y')},
        RewriteCase{"qualifiedDirective", "//Q:ANYTHING x\nclass A {}", 0, 0, false, "//Q:ANYTHING x"},
        RewriteCase{"unknownDirective", "//DEPENDS x\nclass A {}", 0, 0, false, "// DEPENDS x"},
        RewriteCase{"directiveAfterFirstToken", "class A {} //DEPS x", 0, 11, false, "// DEPS x"},
        RewriteCase{"shebang", "///usr/bin/env jbang \"$0\" \"$@\" ; exit $?\nclass A {}", 0, 0, false,
                    "///usr/bin/env jbang \"$0\" \"$@\" ; exit $?"},
        RewriteCase{"shebangNotFirst", "/* c */\n///usr/bin/env x\nclass A {}", 1, 0, false, "/// usr/bin/env x"},
        // A directive comment continued onto a second line keeps both lines.
        RewriteCase{"directiveOnTwoLines", "/* c */ //DEPS a:b:1\n        //DEPS c:d:2\nclass A {}", 1, 8, false,
                    "//DEPS a:b:1\n" + spaces(8) + "//DEPS c:d:2"},
        RewriteCase{"paramComment", "class A { void f() { g(/* name= */ 1); } }", 0, 30, false, "/* name= */"},
        RewriteCase{"oneLineBlock", "class A {} /* a */  ", 0, 3, false, "/* a */"},
        // Stars line up one column right of the opening slash.
        RewriteCase{"stars", "class A {\n      /*\n        * a  \n   */ }", 0, 4, false, "/*\n     * a\n     */"},
        RewriteCase{"javadocGetsStars", "class A {\n/**\n a\n * b\n*/ }", 0, 2, false, "/**\n   * a\n   * b\n   */"},
        RewriteCase{"freeForm", "class A {\n/*\n      x\n        y\n   */ }", 0, 2, false,
                    "/*\n     x\n       y\n  */"},
        // The indent in front of an empty line is dropped by the output writer.
        RewriteCase{"freeFormBlankLine", "class A {\n/* a\n\n     b\n   c */ }", 0, 4, false,
                    "/* a\n    \n      b\n    c */"},
        RewriteCase{"javadocFormatted", "class A {\n  /**\n   * Foo\n   * bar.\n   */\n void f() {} }", 0, 2, true,
                    "/** Foo bar. */"},
        RewriteCase{"javadocFormattedOnLines", "class A {\n/** Foo.\n<p>Bar. */ void f(int x) {} }", 0, 2, true,
                    "/**\n   * Foo.\n   *\n   * <p>Bar.\n   */"},
        RewriteCase{"javadocNotFormatted", "class A {\n  /**\n   * Foo\n   * bar.\n   */\n void f() {} }", 0, 4, false,
                    "/**\n     * Foo\n     * bar.\n     */"},
        RewriteCase{"crlf", "class A {\r\n  /*\r\n   * x\r\n   */\r\n}", 0, 4, false, "/*\r\n     * x\r\n     */"},
        RewriteCase{"crlfLineComment", "class A {} // aaaa bbbb cccc dddd eeee ff\r\n", 0, 100, false,
                    "// aaaa bbbb cccc\r\n" + spaces(100) + "// dddd eeee ff"}),
    [](const testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.name); });

// The column of 7 leaves no trace in the result, as a tok that is no comment is neither indented
// nor wrapped.
TEST(JavaCommentsHelperTest, NonCommentTokComesBackAsWritten) {
  JavaInput input(u"class A {}");
  JavaCommentsHelper helper(input, JavaFormatterOptions::defaultOptions());
  EXPECT_EQ(helper.rewrite(input.getToks().front(), 0, 7), u"class");
}

TEST(JavaCommentsHelperTest, AddMissingSpace) {
  // The space goes after the whole run of slashes and is added only when text follows directly. A
  // no-break space counts as a space already there. A marker needs digits to be left alone, so the
  // one without a number is treated as an ordinary comment.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"//a", u"// a"},
      {u"///a", u"/// a"},
      {u"//  a", u"//  a"},
      {u"//", u"//"},
      {u"////", u"////"},
      {u"//noinspection x", u"//noinspection x"},
      {u"//$NON-NLS-12$", u"//$NON-NLS-12$"},
      {u"//$NON-NLS-$", u"// $NON-NLS-$"},
      {u"//\u00a0a", u"//\u00a0a"},
      {u"/a", u"/a"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(JavaCommentsHelper::addMissingSpace(in), out) << toUtf8(in);
}

TEST(JavaCommentsHelperTest, FirstWordLength) {
  // The length runs from the first slash to the end of the first word, including the space between
  // them. A no-break space does not end a word: "// " is 3, and word, the no-break space and
  // joined add 11, which gives 14.
  EXPECT_EQ(JavaCommentsHelper::firstWordLength(u"//a"), 3);
  EXPECT_EQ(JavaCommentsHelper::firstWordLength(u"// a b"), 4);
  EXPECT_EQ(JavaCommentsHelper::firstWordLength(u"//"), 2);
  EXPECT_EQ(JavaCommentsHelper::firstWordLength(u"// word\u00a0joined more"), 14);
}

TEST(JavaCommentsHelperTest, IsJBangDirective) {
  // The name must follow exactly two slashes and end at white space or the end of the comment. An
  // unqualified name has to be a known one, while a name qualified by one colon may be anything; a
  // second colon, or nothing after the colon, rules it out.
  EXPECT_TRUE(JavaCommentsHelper::isJBangDirective(u"//DEPS a:b:1"));
  EXPECT_TRUE(JavaCommentsHelper::isJBangDirective(u"//JAVA 21+"));
  EXPECT_TRUE(JavaCommentsHelper::isJBangDirective(u"//NOINTEGRATIONS"));
  EXPECT_TRUE(JavaCommentsHelper::isJBangDirective(u"//X:WHATEVER_ELSE\tz"));
  EXPECT_FALSE(JavaCommentsHelper::isJBangDirective(u"// DEPS a"));
  EXPECT_FALSE(JavaCommentsHelper::isJBangDirective(u"//DEPSx"));
  EXPECT_FALSE(JavaCommentsHelper::isJBangDirective(u"//DEPS:"));
  EXPECT_FALSE(JavaCommentsHelper::isJBangDirective(u"//WHATEVER x"));
  EXPECT_FALSE(JavaCommentsHelper::isJBangDirective(u"///DEPS a"));
  EXPECT_FALSE(JavaCommentsHelper::isJBangDirective(u"//X:Y:Z a"));
}

TEST(JavaCommentsHelperTest, JavadocShaped) {
  using Lines = std::vector<StringView>;
  // An opening with two stars is enough by itself, even if later lines have none. With one star
  // each later line must begin with a star after its indentation, and the closing line counts as
  // such.
  EXPECT_FALSE(JavaCommentsHelper::javadocShaped(Lines{}));
  EXPECT_TRUE(JavaCommentsHelper::javadocShaped(Lines{u"/** a", u"b */"}));
  EXPECT_TRUE(JavaCommentsHelper::javadocShaped(Lines{u"  /* a", u"   * b", u"*/"}));
  EXPECT_FALSE(JavaCommentsHelper::javadocShaped(Lines{u"/* a", u" b", u" */"}));
  EXPECT_FALSE(JavaCommentsHelper::javadocShaped(Lines{u"// a"}));
}

// What rewriting must keep of a comment: its non-white-space characters,
// apart from the slashes that open each line of a line comment and the
// stars of a block comment, which rewriting adds.
std::string content(StringView comment) {
  std::string out;
  bool lineComment = comment.starts_with(u"//");
  for (StringView line : Newlines::lines(comment)) {
    String trimmed = chars::trimLeadingWhitespace(line);
    StringView rest = trimmed;
    // Slashes are removed on each line because wrapping repeats them: "// aaaa bbbb" and the same
    // comment split before bbbb both give aaaabbbb.
    if (lineComment) rest.remove_prefix(JavaCommentsHelper::lineCommentPrefix(rest).size());
    for (char16_t c : rest) {
      // Stars are ignored in block comments alone; in a line comment a star is text, and losing
      // one has to show.
      if (!chars::isGuavaWhitespace(c) && !(c == u'*' && !lineComment)) out += toUtf8(StringView(&c, 1));
    }
  }
  return out;
}

// The lines of a rewritten comment as the output writer writes them,
// without trailing spaces and tabs.
std::string written(StringView comment) {
  std::string out;
  for (StringView line : Newlines::lines(comment)) {
    // Line endings are stripped as well and replaced by a plain line break, so CRLF and LF compare
    // equal, and an indent in front of an empty line vanishes.
    while (!line.empty() &&
           (line.back() == u' ' || line.back() == u'\t' || line.back() == u'\n' || line.back() == u'\r')) {
      line.remove_suffix(1);
    }
    out += toUtf8(line) + "\n";
  }
  return out;
}

// Over the comments of real sources, at their own column and further right:
// nothing but white space, slashes and stars is added or lost, wrapped
// lines fit unless they hold one word, and rewriting the result again
// changes nothing.
TEST(JavaCommentsHelperCorpusTest, RewritingKeepsTextAndIsStable) {
  std::filesystem::path jdk = testsupport::findJdk();
  if (jdk.empty()) GTEST_SKIP() << "no JDK 25 found under /usr/lib/jvm; the sample comes from its src.zip";
  std::filesystem::path sample = testsupport::jdkSample(jdk, ZD_BINARY_DIR);
  if (sample.empty()) GTEST_SKIP() << "could not unpack the JDK's src.zip";
  JavaFormatterOptions options = JavaFormatterOptions::defaultOptions();
  int comments = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sample / "java.base")) {
    if (entry.path().extension() != ".java") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::optional<String> text = decodeUtf8(bytes.str());
    ASSERT_TRUE(text) << entry.path();
    JavaInput input(*text);
    JavaCommentsHelper helper(input, options);
    for (const Tok& tok : input.getToks()) {
      if (!tok.isComment()) continue;
      ++comments;
      // The shift of 40 makes comments wrap that fit where they stand: 90 characters at column 4
      // end at 94, but at column 44 they would pass 120.
      for (int column : {input.columnOf(tok), input.columnOf(tok) + 40}) {
        String once = helper.rewrite(tok, 0, column);
        ASSERT_EQ(content(once), content(tok.getSourceText())) << entry.path() << ":" << tok.getPosition();
        // The result is wrapped in a tok with the original's index and position, so the same
        // helper can rewrite it as if it stood at that place in the input.
        Tok rewritten(tok.getIndex(), once, tok.getPosition(), false, std::nullopt);
        // Compared as written, since trailing white space that differs between the two rewrites
        // never reaches the output.
        ASSERT_EQ(written(helper.rewrite(rewritten, 0, column)), written(once))
            << entry.path() << ":" << tok.getPosition();
        if (!tok.isSlashSlashComment()) continue;
        // A line that does not fit has no breaking white space where it
        // could have been split.
        for (StringView line : Newlines::lines(once)) {
          String text = chars::trimWhitespace(line);
          if (column + length(text) <= options.maxLineLength() || NonNlsMarkers::isMarkersOnly(text)) continue;
          int prefix = length(JavaCommentsHelper::lineCommentPrefix(text));
          // The search starts one past the slashes, because splitting at the space right after
          // them would leave a line without text. The upper bound is inclusive: a space at index k
          // leaves k characters before it, so at column 100 with a limit of 120 a split at index
          // 20 still fits. When the column is at or beyond the limit the loop does not run, and an
          // unsplit line is accepted.
          for (int k = prefix + 1; k <= options.maxLineLength() - column && k < length(text); ++k) {
            ASSERT_FALSE(chars::isBreakingWhitespace(text[k]))
                << entry.path() << ":" << tok.getPosition() << " " << toUtf8(text);
          }
        }
      }
    }
  }
  // Guards against a sample with few or no comments, over which the loops above would pass without
  // having checked much.
  EXPECT_GT(comments, 1000);
}

}  // namespace
}  // namespace zd
