#include <gtest/gtest.h>

#include <filesystem>

#include "JdkSample.h"
#include "base/Errors.h"
#include "base/Newlines.h"
#include "frontend/parse/JavaParser.h"
#include "java/JavaInput.h"

namespace zd {
namespace {

using frontend::TokenKind;

// "index:text" for every tok, line breaks and tabs made visible.
std::vector<std::string> describe(const std::vector<Tok>& toks) {
  std::vector<std::string> out;
  for (const Tok& tok : toks) {
    std::string text;
    for (char c : toUtf8(tok.getText())) {
      if (c == '\n') {
        text += "\\n";
      } else if (c == '\r') {
        text += "\\r";
      } else if (c == '\t') {
        text += "\\t";
      } else {
        text += c;
      }
    }
    out.push_back(std::to_string(tok.getIndex()) + ":" + text);
  }
  return out;
}

// The input makes room for its toks from the scan at once: never too
// little, and too much only by the line break, indentation and comment
// that each merge into a trailing comment leaves out (a lexical error aside,
// which leaves the end tok alone).
void expectRoomForItsToksAlone(const JavaInput& input, const std::string& where) {
  const std::vector<Tok>& toks = input.getToks();
  size_t merges = 0;
  for (const Tok& tok : toks) {
    if (tok.isSlashSlashComment()) merges += static_cast<size_t>(Newlines::count(tok.getText()));
  }
  EXPECT_GE(toks.capacity(), toks.size()) << where;
  if (toks.size() > 1 || input.getText().empty()) {
    EXPECT_LE(toks.capacity(), toks.size() + 3 * merges) << where;
  }
  // The tokens are counted exactly, a lexical error or not.
  EXPECT_EQ(input.getTokens().capacity(), input.getTokens().size()) << where;
}

// Everything a tok tells: its number, text, position, kind and shape.
std::vector<std::string> describeFully(const std::vector<Tok>& toks) {
  std::vector<std::string> out = describe(toks);
  for (size_t i = 0; i < toks.size(); ++i) {
    const Tok& tok = toks[i];
    const std::optional<TokenKind> kind = tok.getKind();
    out[i] += " @" + std::to_string(tok.getPosition()) +
              " kind=" + (kind ? std::to_string(static_cast<int>(*kind)) : std::string("-")) +
              (tok.isToken() ? " token" : "") + (tok.isNewline() ? " newline" : "") +
              (tok.isDetached() ? " detached" : "") + (tok.isSlashSlashComment() ? " //" : "") +
              (tok.isSlashStarComment() ? " /*" : "") + (tok.isJavadocComment() ? " /**" : "");
  }
  return out;
}

// The tokenizer's shortcuts for the common toks cut what its general steps
// cut, a refusal included.
void expectShortcutsCutAsTheGeneralSteps(StringView text, TokenKindSet stopTokens, const std::string& where) {
  std::vector<Tok> general;
  try {
    general = JavaInput::buildToksTheGeneralWay(text, stopTokens);
  } catch (const FormatterException& refusal) {
    try {
      JavaInput::buildToks(text, stopTokens);
      ADD_FAILURE() << where << ": the shortcuts take what the general steps refuse";
    } catch (const FormatterException& e) {
      EXPECT_STREQ(e.what(), refusal.what()) << where;
    }
    return;
  }
  EXPECT_EQ(describeFully(JavaInput::buildToks(text, stopTokens)), describeFully(general)) << where;
}

struct ToksCase {
  const char* input;
  std::vector<std::string> toks;
};

class BuildToksTest : public testing::TestWithParam<ToksCase> {};

TEST_P(BuildToksTest, Toks) {
  const ToksCase& c = GetParam();
  const String input = fromUtf8(c.input);
  std::vector<Tok> toks = JavaInput::buildToks(input);
  EXPECT_EQ(describe(toks), c.toks) << c.input;
  // Positions and columns run on without gaps.
  int position = 0;
  for (const Tok& tok : toks) {
    EXPECT_EQ(tok.getPosition(), position) << c.input;
    position += tok.length();
  }
  // The tokenizer tells most toks what they are; they answer as a tok that
  // looks at its text does.
  for (const Tok& tok : toks) {
    const Tok fromText(tok.getIndex(), tok.getText(), tok.getPosition(), tok.isToken(), tok.getKind());
    EXPECT_EQ(tok.isNewline(), fromText.isNewline()) << toUtf8(tok.toString());
    EXPECT_EQ(tok.isComment(), fromText.isComment()) << toUtf8(tok.toString());
    EXPECT_EQ(tok.isSlashSlashComment(), fromText.isSlashSlashComment()) << toUtf8(tok.toString());
    EXPECT_EQ(tok.isSlashStarComment(), fromText.isSlashStarComment()) << toUtf8(tok.toString());
    EXPECT_EQ(tok.isJavadocComment(), fromText.isJavadocComment()) << toUtf8(tok.toString());
  }
  expectRoomForItsToksAlone(JavaInput(input), c.input);
}

TEST(TokTest, ShapeFromText) {
  struct Case {
    StringView text;
    bool newline, slashSlash, slashStar, javadoc;
  };
  for (const Case& c : {Case{u"\n", true, false, false, false}, Case{u"\r", true, false, false, false},
                        Case{u"\r\n", true, false, false, false}, Case{u"\n\n", false, false, false, false},
                        Case{u"/", false, false, false, false}, Case{u"//", false, true, false, false},
                        Case{u"/*", false, false, true, false}, Case{u"/**/", false, false, true, false},
                        Case{u"/***/", false, false, true, false}, Case{u"/** */", false, false, true, true},
                        Case{u"/**x*/", false, false, true, true}, Case{u"x", false, false, false, false}}) {
    const Tok tok(0, c.text, 0, false, std::nullopt);
    EXPECT_EQ(tok.isNewline(), c.newline) << toUtf8(tok.toString());
    EXPECT_EQ(tok.isSlashSlashComment(), c.slashSlash) << toUtf8(tok.toString());
    EXPECT_EQ(tok.isSlashStarComment(), c.slashStar) << toUtf8(tok.toString());
    EXPECT_EQ(tok.isJavadocComment(), c.javadoc) << toUtf8(tok.toString());
    EXPECT_EQ(tok.isComment(), c.slashSlash || c.slashStar) << toUtf8(tok.toString());
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildToksTest,
    testing::Values(
        ToksCase{"int x;", {"0:int", "-1: ", "1:x", "2:;", "3:"}},
        ToksCase{"", {"0:"}},
        // A multi-character operator is cut into characters; ".5f" stays whole.
        ToksCase{"a >>= b", {"0:a", "-1: ", "1:>", "2:>", "3:=", "-1: ", "4:b", "5:"}},
        ToksCase{"x = .5f;", {"0:x", "-1: ", "1:=", "-1: ", "2:.5f", "3:;", "4:"}},
        ToksCase{"a.x", {"0:a", "1:.", "2:x", "3:"}},
        ToksCase{"a -> b", {"0:a", "-1: ", "1:-", "2:>", "-1: ", "3:b", "4:"}},
        // White space is cut at line breaks.
        ToksCase{"a  \n\t\n  b", {"0:a", "-1:  ", "-1:\\n", "-1:\\t", "-1:\\n", "-1:  ", "1:b", "2:"}},
        ToksCase{"a\r\nb", {"0:a", "-1:\\r\\n", "1:b", "2:"}},
        ToksCase{"a\r\n\t  b\r\r\n", {"0:a", "-1:\\r\\n", "-1:\\t  ", "1:b", "-1:\\r", "-1:\\r\\n", "2:"}},
        ToksCase{"a\n         \t     \n        b    ",
                 {"0:a", "-1:\\n", "-1:         \\t     ", "-1:\\n", "-1:        ", "1:b", "-1:    ", "2:"}},
        // A line comment loses its line break to a tok of its own; one at the
        // end of the text is still a comment.
        ToksCase{"a // c\nb", {"0:a", "-1: ", "1:// c", "-1:\\n", "2:b", "3:"}},
        ToksCase{"a // end", {"0:a", "-1: ", "1:// end", "2:"}},
        ToksCase{"/** d */ /* b */", {"0:/** d */", "-1: ", "1:/* b */", "2:"}},
        ToksCase{"a\r/***/\r\n/**/ /** x */b\n",
                 {"0:a", "-1:\\r", "1:/***/", "-1:\\r\\n", "2:/**/", "-1: ", "3:/** x */", "4:b", "-1:\\n", "5:"}},
        // A line comment in the column of a trailing comment continues it.
        ToksCase{"foo(); // a\n       // b",
                 {"0:foo", "1:(", "2:)", "3:;", "-1: ", "4:// a\\n       // b", "5:"}},
        ToksCase{"foo(); // a\n       // b\n       // c\nx",
                 {"0:foo", "1:(", "2:)", "3:;", "-1: ", "4:// a\\n       // b\\n       // c", "-1:\\n", "5:x", "6:"}},
        ToksCase{"foo(); // a\n       //// b", {"0:foo", "1:(", "2:)", "3:;", "-1: ", "4:// a", "-1:\\n", "-1:       ",
                                                 "5://// b", "6:"}},
        ToksCase{"foo(); // a\n      // b", {"0:foo", "1:(", "2:)", "3:;", "-1: ", "4:// a", "-1:\\n", "-1:      ",
                                               "5:// b", "6:"}},
        ToksCase{"// a\n// b", {"0:// a", "-1:\\n", "1:// b", "2:"}},
        ToksCase{"x(); //$NON-NLS-1$\n     // b", {"0:x", "1:(", "2:)", "3:;", "-1: ", "4://$NON-NLS-1$", "-1:\\n",
                                                   "-1:     ", "5:// b", "6:"}},
        // Unicode escapes inside literal and comment bodies are fine; an even
        // run of backslashes is no escape.
        ToksCase{"s = \"\\u0041\\\\u000A\";", {"0:s", "-1: ", "1:=", "-1: ", "2:\"\\u0041\\\\u000A\"", "3:;", "4:"}},
        ToksCase{"/* \\u0041 */", {"0:/* \\u0041 */", "1:"}},
        // A supplementary letter starts an identifier, which stays one tok.
        ToksCase{"\xF0\x9D\x90\x80x = 1;", {"0:\xF0\x9D\x90\x80x", "-1: ", "1:=", "-1: ", "2:1", "3:;", "4:"}},
        // A lexical error leaves the end tok alone; the parse reports it.
        ToksCase{"a \"unclosed", {"0:"}},
        ToksCase{"a /* unclosed", {"0:"}},
        // Characters the language counts as white space but the scanner
        // refuses are such errors too.
        ToksCase{"a \xE2\x80\x83" "b", {"0:"}},
        ToksCase{"a\x1c" " b", {"0:"}},
        // So does one after a piece the tokenizer refuses: the error wins.
        ToksCase{"a \\u0020b \"unclosed", {"0:"}},
        ToksCase{"\\u0041bc = 1; /* unclosed", {"0:"}}));
// clang-format on

// Unicode escapes where they are allowed and where not, lone carriage
// returns, U+001A, comments in odd places, text blocks, runs of operators,
// parameter comments with breaks after them, merged trailing comments, form
// feeds, a lexical error, and a stop past more toks than the guess of room.
TEST(BuildToksTest, ShortcutsCutAsTheGeneralSteps) {
  std::vector<String> texts = {
      u"",
      u" ",
      u"\n",
      u"class A { int x = 1; }\n",
      u"a\rb\r\r\nc\n\r d\r",
      u"\u0041bc = 1;",
      u"a = \\u0041;",
      u"s = \"\\u0041\\\\u000A\" + 'c' + '\\u0027';",
      // Literals the shortcut takes, and ones whose quotes are escapes.
      u"s = \"\\u00e9\\u0410\" + \"plain\" +\n  \"\";",
      u"s = \\u0022ab\";",
      u"s = \"ab\\u0022;",
      u"x = 1; \u001a",
      u"x = 1;\r\n\u001a\u001a  \n",
      u"x = 1; \u001a y",
      u"a/*c*/b//d\n/**/c/***/d /** e */\n",
      u"f(/* a= */\n\n  b, /*b=*/ c, /* x */\n d);",
      u"f(/* a= */\n  b, /* c= */\r\n\tc, /* d= */\n);",
      u"foo(); // a\n       // b\n       // c\nx // d\n  // e\r\n",
      u"s = \"\"\"\n  t\r\n  \\u0041 \"\"\" + \"\"\"\n\"\"\";",
      u"a >>>= b <<= c -> d :: e ... f != g && h || i ?: j;",
      u"x = .5f + 0x1p3 + 1_000L + 1e-3d + 0b1;",
      u"a . b.c(d...e).f(.5, 1.) .g",
      u"x = a\\u002Eb;",
      u"\f\tint\f x;\t\n\t\f\n",
      u"a \u0020b",
      u"a\u000Db",
      u"/// a\n  /// b\r\nclass A {}\n",
      u"\u00e9t\u00e9 = \u0391;",
      u"a \"unclosed",
      u"char c = '';",
      u"x\u200by = 1;",
  };
  String many = u"import a;\n";
  for (int i = 0; i < 200; ++i) many += u"/* c */ import a.b.c.d; // x\n\n";
  texts.push_back(many + u"class A {}");
  // Far more toks than tokens: past the room guessed from the scan.
  texts.push_back(u"import a;" + String(300, u'\n') + u"class A {}" + String(300, u'\n'));
  for (const String& text : texts) {
    expectShortcutsCutAsTheGeneralSteps(text, {}, toUtf8(text));
    expectShortcutsCutAsTheGeneralSteps(text, tokenKindSet({TokenKind::CLASS}), toUtf8(text) + " (to class)");
  }
}

TEST(BuildToksTest, KindsAndColumns) {
  std::vector<Tok> toks = JavaInput::buildToks(u"int x;\n  a + b");
  std::vector<std::optional<TokenKind>> kinds;
  for (const Tok& t : toks) kinds.push_back(t.getKind());
  EXPECT_EQ(kinds, (std::vector<std::optional<TokenKind>>{TokenKind::INT, std::nullopt, TokenKind::IDENTIFIER,
                                                          TokenKind::SEMI, std::nullopt, std::nullopt,
                                                          TokenKind::IDENTIFIER, std::nullopt, TokenKind::PLUS,
                                                          std::nullopt, TokenKind::IDENTIFIER, std::nullopt}));
  EXPECT_EQ(toks.back().getPosition(), 14);
  JavaInput input(u"int x;\n  a + b");
  EXPECT_EQ(input.columnOf(input.getToks()[6]), 2);
  EXPECT_EQ(input.columnOf(input.getToks().back()), 7);
  EXPECT_EQ(input.columnAt(14), 7);
  EXPECT_EQ(input.columnAt(1), -1);  // no tok starts inside "int"
}

// A tok's column, found from the line starts, is the count of units since
// the last line break before it, whatever the breaks and the toks that hold
// them.
TEST(BuildToksTest, ColumnsCountFromTheLastBreak) {
  for (StringView text :
       {u"", u"int x;", u"a\r\n\r\n  b\rc\n\nd", u"/* a\r\n b */ x\r  y", u"f(); // c\r\n  // d\n\n z",
        u"s = \"\"\"\n  t\r\n  \"\"\" + y;\n\n", u"foo(); // a\n       // b\n       // c\nx",
        u"\tint\f x = 1;\n\u000b y", u"x\r\u001a", u"a \"unclosed"}) {
    const String owned(text);
    JavaInput input(owned);
    for (const Tok& tok : input.getToks()) {
      int lineStart = tok.getPosition();
      while (lineStart > 0 && owned[lineStart - 1] != u'\n' && owned[lineStart - 1] != u'\r') --lineStart;
      EXPECT_EQ(input.columnOf(tok), tok.getPosition() - lineStart) << toUtf8(text) << " at " << tok.getPosition();
      EXPECT_EQ(input.columnAt(tok.getPosition()), tok.getPosition() - lineStart) << toUtf8(text);
    }
  }
}

TEST(BuildToksTest, StopTokens) {
  std::vector<Tok> toks = JavaInput::buildToks(u"import a; class C {}", tokenKindSet({TokenKind::CLASS}));
  EXPECT_EQ(describe(toks), (std::vector<std::string>{"0:import", "-1: ", "1:a", "2:;", "-1: ", "3:"}));
  EXPECT_EQ(toks.back().getPosition(), 10);
  // The text is scanned no further than the stop: a lexical error past it
  // is none of the toks', one before it leaves the end tok alone.
  EXPECT_EQ(describe(JavaInput::buildToks(u"import a; class C { char c = ''; }", tokenKindSet({TokenKind::CLASS}))),
            describe(toks));
  EXPECT_EQ(describe(JavaInput::buildToks(u"import '; class C {}", tokenKindSet({TokenKind::CLASS}))),
            (std::vector<std::string>{"0:"}));
}

struct FailureCase {
  const char* input;
  int line;
  int column;
  const char* message;
};

class BuildToksFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(BuildToksFailureTest, Fails) {
  const FailureCase& c = GetParam();
  try {
    const String input = fromUtf8(c.input);
    JavaInput::buildToks(input);
    FAIL() << "no failure for " << c.input;
  } catch (const FormatterException& e) {
    ASSERT_EQ(e.diagnostics().size(), 1u);
    EXPECT_EQ(e.diagnostics()[0].line(), c.line) << c.input;
    EXPECT_EQ(e.diagnostics()[0].column(), c.column) << c.input;
    EXPECT_EQ(toUtf8(e.diagnostics()[0].message()), c.message) << c.input;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildToksFailureTest,
    testing::Values(
        FailureCase{"\\u0041bc = 1;", 1, 1,
                    "Unicode escapes not allowed in identifiers, keywords, operators, or numeric literals"},
        FailureCase{"int\n  x\\u003d 1;", 2, 4,
                    "Unicode escapes not allowed in identifiers, keywords, operators, or numeric literals"},
        FailureCase{"a\\u0020b", 1, 2, "Unicode escapes not allowed in whitespace or comment delimiters"},
        FailureCase{"a \\u0020b", 1, 3, "Unicode escapes not allowed in whitespace"},
        FailureCase{"a \\u002f* c */", 1, 3, "Unicode escapes not allowed in whitespace or comment delimiters"},
        FailureCase{"a /* c *\\u002f", 1, 9, "Unicode escapes not allowed in whitespace or comment delimiters"},
        FailureCase{"a\xC2\xAD"
                    "b",
                    1, 2, "Ignorable characters not allowed in identifiers or keywords"},
        FailureCase{"\tx = \\u0022a\";", 1, 6, "Unicode escapes not allowed in string literal delimiters"},
        FailureCase{"x = 'a\\u0027;", 1, 7, "Unicode escapes not allowed in character literal delimiters"},
        FailureCase{"x = \"\"\"\n  a\\u000A\"\"\";", 2, 4,
                    "Unicode escapes not allowed in text block line terminators"},
        FailureCase{"x = \"\"\"\n  a\n  \\u0022\"\";", 3, 3, "Unicode escapes not allowed in text block delimiters"},
        // The scanner ends the input at U+001A: what follows would be lost.
        FailureCase{"class A {}\n\x1a\nclass B {}\n", 3, 1, "Text after the end-of-input character U+001A"},
        FailureCase{"class A {} \x1a x", 1, 14, "Text after the end-of-input character U+001A"},
        FailureCase{"class A {\x1a}", 1, 11, "Text after the end-of-input character U+001A"},
        FailureCase{"class A {}\x1a\\u0020", 1, 12, "Text after the end-of-input character U+001A"}));

TEST(BuildToksTest, AFinalEndOfInputCharacterIsWhiteSpace) {
  for (const char* text : {"class A {}\n\x1a", "class A {}\n\x1a\n", "class A {}\x1a", "class A {} // c\x1a",
                           "class A {} /* c */\x1a", "class A {}\x1a\x1a \n", "\x1a"}) {
    const String source = fromUtf8(text);
    std::vector<Tok> toks = JavaInput::buildToks(source);
    ASSERT_FALSE(toks.empty());
    EXPECT_EQ(toks.back().getPosition(), static_cast<int>(std::string(text).size())) << text;
  }
}

TEST(BuildToksTest, CharacterChecks) {
  EXPECT_EQ(JavaInput::indexOfUnicodeLineTerminatorEscape(u"a\\u000A"), 1);
  EXPECT_EQ(JavaInput::indexOfUnicodeLineTerminatorEscape(u"a\\\\u000A"), -1);
  EXPECT_EQ(JavaInput::indexOfUnicodeLineTerminatorEscape(u"\\\\\\uu000d"), 2);
  EXPECT_EQ(JavaInput::indexOfUnicodeLineTerminatorEscape(u"\\u000"), -1);
  EXPECT_EQ(JavaInput::indexOfUnicodeLineTerminatorEscape(u"\\u0041"), -1);
  EXPECT_EQ(JavaInput::indexOfIgnorable(u"ab\u00adc"), 2);
  EXPECT_EQ(JavaInput::indexOfIgnorable(u"\U0001D400\u200b"), 2);
  EXPECT_EQ(JavaInput::indexOfIgnorable(u"abc"), -1);
}

// ---------------------------------------------------------------------------

std::vector<std::string> texts(AttachedToks toks) {
  std::vector<std::string> out;
  for (const Tok* t : toks) out.push_back(toUtf8(t->getText()));
  return out;
}

const Token& tokenWithText(const JavaInput& input, StringView text) {
  for (const Token& t : input.getTokens()) {
    if (t.getTok().getText() == text) return t;
  }
  throw IllegalStateError("no token " + toUtf8(text));
}

TEST(JavaInputTest, EmptyText) {
  JavaInput input(u"");
  ASSERT_EQ(input.getTokens().size(), 1u);
  EXPECT_EQ(input.getkN(), 0);
  auto spans = input.getPositionTokenMap().asMapOfRanges();
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].first, Range::closed(0, 0));
  EXPECT_EQ(input.getPositionToColumnMap(), (std::unordered_map<int, int>{{0, 0}}));
}

TEST(JavaInputTest, Attachment) {
  {
    JavaInput input(u"f(/* x= */\n  true);");
    EXPECT_TRUE(tokenWithText(input, u"(").getToksAfter().empty());
    EXPECT_EQ(texts(tokenWithText(input, u"true").getToksBefore()), (std::vector<std::string>{"/* x= */", "  "}));
  }
  {
    // The breaks right after a parameter comment go with no token, however
    // the gap is cut; a break after other white space is attached.
    JavaInput input(u"f(x,\n/* y= */\r\n\n  true);");
    EXPECT_EQ(texts(tokenWithText(input, u",").getToksAfter()), (std::vector<std::string>{"\n"}));
    EXPECT_EQ(texts(tokenWithText(input, u"true").getToksBefore()), (std::vector<std::string>{"/* y= */", "  "}));
    EXPECT_EQ(tokenWithText(input, u"true").startTok().getText(), u"/* y= */");
    EXPECT_EQ(input.tokenAt(13), &tokenWithText(input, u"true"));  // inside the detached "\r\n"
  }
  {
    // A gap with an end-of-input character is cut apart the slow way.
    JavaInput input(u"f(/* z= */\n\x1a\n");
    EXPECT_EQ(texts(input.getTokens().back().getToksBefore()), (std::vector<std::string>{"/* z= */", "\x1a", "\n"}));
  }
  {
    JavaInput input(u"a; /** doc */ b");
    EXPECT_EQ(texts(tokenWithText(input, u";").getToksAfter()), (std::vector<std::string>{" "}));
    EXPECT_EQ(texts(tokenWithText(input, u"b").getToksBefore()), (std::vector<std::string>{"/** doc */", " "}));
  }
  {
    JavaInput input(u"a; /* c */ b");
    EXPECT_EQ(texts(tokenWithText(input, u";").getToksAfter()), (std::vector<std::string>{" ", "/* c */", " "}));
  }
  {
    JavaInput input(u"x = 1; // note\n  y");
    EXPECT_EQ(texts(tokenWithText(input, u";").getToksAfter()), (std::vector<std::string>{" ", "// note", "\n"}));
    EXPECT_EQ(texts(tokenWithText(input, u"y").getToksBefore()), (std::vector<std::string>{"  "}));
  }
  {
    JavaInput input(u"foo(/* a */ x, /* b= */ y)");
    EXPECT_EQ(texts(tokenWithText(input, u"x").getToksBefore()), (std::vector<std::string>{"/* a */", " "}));
    // The parameter comment leaves the comma's trailing toks for the argument.
    EXPECT_EQ(texts(tokenWithText(input, u",").getToksAfter()), (std::vector<std::string>{" "}));
    EXPECT_EQ(texts(tokenWithText(input, u"y").getToksBefore()), (std::vector<std::string>{"/* b= */", " "}));
  }
  {
    JavaInput input(u"a;\n// last\n");
    const Token& end = input.getTokens().back();
    EXPECT_EQ(texts(end.getToksBefore()), (std::vector<std::string>{"// last", "\n"}));
    auto spans = input.getPositionTokenMap().asMapOfRanges();
    EXPECT_EQ(spans.back().first, Range::closed(3, 11));
  }
}

// The tokens find their runs from marks on the toks: together the runs and
// the tokens' own toks are the whole list, each tok once and in order, from
// a run at the very start of the text to the end tok.
TEST(JavaInputTest, RunsAndTokensCoverTheToksInOrder) {
  const char16_t* const texts[] = {
      u"",
      u"a",
      u"/* lead */ a;",
      u"\n\n  // first\n\nclass A {}\n",
      u"f(x,\n/* y= */\r\n\n  true); /* c */ g(/** d */ z) // t\n  // u\n",
      u"a; /* one */ /* two */\n\n\n\n b /* c= */\n\n c\n\n",
      u"x\t\f\n\x1a\n",
  };
  for (const char16_t* text : texts) {
    SCOPED_TRACE(::testing::PrintToString(toUtf8(text)));
    JavaInput input(text);
    const std::vector<Tok>& toks = input.getToks();
    const Tok* next = toks.data();
    for (const Token& token : input.getTokens()) {
      const AttachedToks before = token.getToksBefore();
      const AttachedToks after = token.getToksAfter();
      if (!before.empty()) {
        EXPECT_EQ(before.runBegin(), next);
        next = before.runEnd();
      }
      ASSERT_EQ(&token.getTok(), next);
      ++next;
      if (!after.empty()) {
        EXPECT_EQ(after.runBegin(), next);
        next = after.runEnd();
      }
    }
    EXPECT_EQ(next, toks.data() + toks.size());
  }
}

TEST(JavaInputTest, ParamComment) {
  auto isParam = [](StringView text) { return JavaInput::isParamComment(Tok(0, text, 0, false, std::nullopt)); };
  EXPECT_TRUE(isParam(u"/* name= */"));
  EXPECT_TRUE(isParam(u"/*is-ok_2 =*/"));
  EXPECT_TRUE(isParam(u"/*a=\n*/"));
  EXPECT_TRUE(isParam(u"/* = */"));  // white space counts as a name character
  EXPECT_FALSE(isParam(u"/* a = b */"));
  EXPECT_FALSE(isParam(u"/* a.b= */"));
  EXPECT_FALSE(isParam(u"// a="));
  EXPECT_TRUE(isParam(u"/*a = \t */"));
  EXPECT_FALSE(isParam(u"/* a==*/"));
  EXPECT_FALSE(isParam(u"/*=*/"));
  EXPECT_FALSE(isParam(u"/** Doc, x = y.\n * see a=\n */"));
}

TEST(JavaInputTest, TokenLookups) {
  JavaInput input(u"int x;\n\tint y; // c\n");
  EXPECT_EQ(input.getToken(0).getTok().getText(), u"int");
  EXPECT_EQ(&input.getToken(6), &input.getToken(5));  // the comment belongs to ';'
  EXPECT_THROW(input.getToken(-1), IndexError);
  EXPECT_THROW(input.getToken(input.getkN() + 1), IndexError);
  EXPECT_EQ(input.getLineNumber(8), 2);
  EXPECT_EQ(input.getColumnNumber(7), 1);
  EXPECT_EQ(input.getColumnNumber(8), 2);  // a tab counts one
  EXPECT_EQ(input.getLineSeparator(), u"\n");
  EXPECT_EQ(JavaInput(u"a\r\nb").getLineSeparator(), u"\r\n");
  EXPECT_EQ(input.getRanges(1), Range::closedOpen(3, 7));
}

// The characters of a token and of the toks attached to it: from its
// first numbered tok to the last unit of its last.
Range spanOf(const Token& token) {
  const Tok& end = token.endTok();
  const int last = end.getText().empty() ? end.getPosition() : end.getPosition() + end.length() - 1;
  return Range::closed(token.startTok().getPosition(), last);
}

// Texts for the look-ups: many blocks of the look-up's index, gaps longer
// than a block, long pieces, runs of short tokens, comments before, after
// and between tokens, a parameter comment with the line breaks after it
// attached to no token, and a text the tokenizer gives the end tok alone.
const std::vector<String>& lookUpTexts() {
  static const std::vector<String> texts = {
      u"",
      u"/** A long comment that runs past one block of positions, and then some more. */\n"
      u"class A { int a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z; }\n\n\n"
      u"                                                                        // end",
      u"f(/* x= */\n\n\n  true, /* a */ /* b */ y); // c\r\n" + String(150, u'\n') + u"  /* d */\r\n  z;",
      u"a; /** doc */ b" + String(200, u' ') + u"c /* e */",
      u"x = 1 \"unclosed",
      [] {
        // Runs of comments longer than a block of tok numbers, before and
        // after tokens, between runs of tokens without any.
        String text = u"a";
        for (int i = 0; i < 20; ++i) text += u" /* c */";
        text += u" b(/* p= */\n c, d) /* e */ /* f */\n";
        for (int i = 0; i < 40; ++i) text += u"x ";
        for (int i = 0; i < 17; ++i) text += u"// l\n";
        return text + u"/* g */;";
      }(),
  };
  return texts;
}

// tokenAt answers for every position, in the text and around it, what a
// look at every token's span does.
TEST(JavaInputTest, TokenAtEveryPosition) {
  for (const String& text : lookUpTexts()) {
    JavaInput input(text);
    for (int position = -2; position <= static_cast<int>(text.size()) + 70; ++position) {
      const Token* expected = nullptr;
      for (const Token& token : input.getTokens()) {
        if (spanOf(token).contains(position)) expected = &token;
      }
      EXPECT_EQ(input.tokenAt(position), expected) << toUtf8(text) << " at " << position;
    }
  }
}

// getToken answers for every tok number the token that holds it.
TEST(JavaInputTest, TokenOfEveryNumber) {
  for (const String& text : lookUpTexts()) {
    JavaInput input(text);
    for (const Token& token : input.getTokens()) {
      for (int k = token.startTok().getIndex(); k <= token.endTok().getIndex(); ++k) {
        EXPECT_EQ(&input.getToken(k), &token) << toUtf8(text) << " at " << k;
      }
    }
  }
}

// A character range selects the tokens whose spans share a character with
// it, for every range of the text.
TEST(JavaInputTest, CharacterRangesOfEveryLength) {
  for (const String& text : lookUpTexts()) {
    JavaInput input(text);
    const int n = static_cast<int>(text.size());
    const int step = n > 200 ? 7 : 1;  // the long texts in steps, to keep the test quick
    for (int offset = 0; offset <= n; ++offset) {
      for (int length = 0; offset + length <= n; length += (length < 3 ? 1 : step)) {
        const Range chars = Range::closedOpen(offset, offset + std::max(length, 1));
        int first = -1;
        int last = -1;
        for (const Token& token : input.getTokens()) {
          const Range span = spanOf(token);
          if (span.lowerEndpoint() >= chars.upperEndpoint() || span.upperEndpoint() < chars.lowerEndpoint()) continue;
          if (first < 0) first = token.getTok().getIndex();
          last = token.getTok().getIndex();
        }
        const Range expected = first < 0 ? Range::closedOpen(-1, -1) : Range::closedOpen(first, last + 1);
        EXPECT_EQ(input.characterRangeToTokenRange(offset, length), expected)
            << toUtf8(text) << " at " << offset << ", " << length;
      }
    }
  }
}

// The input's lines are cut as Newlines::lines cuts the text, whatever
// the breaks.
TEST(JavaInputTest, LinesAsNewlinesCutsThem) {
  for (StringView text : {u"", u"\n", u"\r", u"\r\n", u"int x;", u"int x;\n", u"a\r\n\r\nb\rc\n\nd",
                          u"/* a\r\n b */ x\r", u"// c\r\n\n", u"\"\"\"\n  t\r\n  \"\"\" y\n\n"}) {
    const String owned(text);
    JavaInput input(owned);
    std::vector<StringView> expected = Newlines::lines(owned);
    ASSERT_EQ(input.getLineCount(), static_cast<int>(expected.size())) << toUtf8(text);
    for (int i = 0; i < input.getLineCount(); ++i) EXPECT_EQ(input.getLine(i), expected[i]) << toUtf8(text);
    EXPECT_THROW(input.getLine(input.getLineCount()), std::out_of_range) << toUtf8(text);
    EXPECT_THROW(input.getLine(-1), std::out_of_range) << toUtf8(text);
  }
}

// The per-line token ranges, found from the line starts, are those a count
// of the breaks in each tok gives.
TEST(JavaInputTest, LineRangesAsBreakCountsGiveThem) {
  for (StringView text :
       {u"", u"\n", u"int x;", u"int x;\n\n\n", u"a\r\n\r\nb\rc\n\nd", u"/* a\r\n b */ x\r", u"f(); // c\r\n  // d\n\n",
        u"s = \"\"\"\n  t\r\n  \"\"\" + y;\n\n", u"/** a\n\n */\n\n\nclass A {}", u"a\n\n  \n\tb // c\n", u"x\r\u001a",
        u"foo(); // a\n       // b\n       // c\nx", u"/// a\n  /// b\r\nclass A {}\n", u"x; /* a */ // b\n\n",
        // White space that the shortcuts start to cut and give back.
        u"a\n\n \f\n\u001a", u"a /* x\n y */ b = \"\"\"\n  z\"\"\"; // c\n  // d\r\n\t\n\u001a",
        u"f(/* a= */\n\n  b);\n", u"a(\"x\",\n  \"y\\u0041\");\n\"z\"\n"}) {
    const String owned(text);
    JavaInput input(owned);
    InputOutput counted;
    counted.computeRanges(input.getToks());
    for (int i = 0; i <= input.getLineCount() + 1; ++i) {
      EXPECT_EQ(input.getRanges(i), counted.getRanges(i)) << toUtf8(text) << " line " << i;
    }
  }
}

// A JavaInput that walks a scan already made of its text (by string
// reflow's parses) cuts the toks a fresh tokenizer cuts; a scan of other
// units, even equal ones, or one with an error is not walked.
TEST(JavaInputTest, AKeptScanOfTheTextGivesTheSameToks) {
  for (StringView text : {u"", u"class A { int x; }", u"a;\n// last\n", u"x = 1; // note\n  y /* b= */ z\r\n",
                          u"s = \"\"\"\n  t\r\n  \"\"\" + \"\\u0041\" + 'c';\n", u"/// a\n  /// b\r\nclass A {}\n",
                          u"foo(); // a\n       // b\nx\r\u001a", u"char c = '';"}) {
    auto shared = std::make_shared<const String>(text);
    JavaInput fresh(shared);
    // The parser's walk leaves a scan at its end; the input rewinds it.
    auto walked = std::make_unique<frontend::ScannedText>(*shared);
    walked->scanner().scanAll();
    const bool clean = walked->isCompleteAndClean();
    const frontend::ScannedText* given = walked.get();
    JavaInput again(shared, std::move(walked));
    EXPECT_EQ(describe(again.getToks()), describe(fresh.getToks())) << toUtf8(text);
    EXPECT_EQ(again.getkN(), fresh.getkN());
    for (int i = 0; i <= fresh.getLineCount(); ++i) EXPECT_EQ(again.getRanges(i), fresh.getRanges(i));
    std::unique_ptr<frontend::ScannedText> kept = again.takeScan();
    EXPECT_EQ(kept.get() == given, clean) << toUtf8(text) << ": a clean scan is kept for the parse";

    auto copy = std::make_unique<frontend::ScannedText>(String(text));
    const frontend::ScannedText* other = copy.get();
    JavaInput ofCopy(shared, std::move(copy));
    EXPECT_EQ(describe(ofCopy.getToks()), describe(fresh.getToks())) << toUtf8(text);
    std::unique_ptr<frontend::ScannedText> own = ofCopy.takeScan();
    EXPECT_TRUE(own == nullptr || own.get() != other) << "a scan of other units is dropped";
  }
}

// The parse that walks an input's scan shares the input's line map, which
// outlives either; a parse of a copy of the text makes its own.
TEST(JavaInputTest, TheParseOfItsScanSharesTheLineMap) {
  auto text = std::make_shared<const String>(u"class A {\r\n\tint x;\n}\r");
  std::optional<frontend::ParseResult> parse;
  std::optional<frontend::ParseResult> ofCopy;
  {
    JavaInput input(text);
    EXPECT_EQ(input.getLineNumber(14), 2);
    std::unique_ptr<frontend::ScannedText> scan = input.takeScan();
    ASSERT_NE(scan, nullptr);
    parse.emplace(frontend::parse(text, {}, scan.get()));
    ofCopy.emplace(frontend::parse(StringView(*text), {}, scan.get()));
  }
  EXPECT_FALSE(parse->hasErrors());
  const frontend::LineMap& map = parse->getLineMap();
  EXPECT_EQ(&map, &parse->getCompilationUnit()->getLineMap());
  EXPECT_NE(&map, &ofCopy->getLineMap());
  EXPECT_EQ(map.getLineCount(), 4);
  EXPECT_EQ(map.getLineNumber(14), 2);
  EXPECT_EQ(map.getExpandedColumnNumber(16), 13);  // "x", after a tab and "int "
  EXPECT_EQ(ofCopy->getLineMap().getLineStarts(), map.getLineStarts());
}

TEST(JavaInputTest, CharacterRangeToTokenRange) {
  //                 0123456789012345
  JavaInput input(u"int x;\n\n  int y;");
  EXPECT_EQ(input.characterRangeToTokenRange(0, 0), Range::closedOpen(0, 1));
  EXPECT_EQ(input.characterRangeToTokenRange(1, 4), Range::closedOpen(0, 2));
  EXPECT_EQ(input.characterRangeToTokenRange(3, 1), Range::closedOpen(-1, -1));  // only a space
  EXPECT_EQ(input.characterRangeToTokenRange(6, 4), Range::closedOpen(-1, -1));  // blank lines
  EXPECT_EQ(input.characterRangeToTokenRange(0, 16), Range::closedOpen(0, 6));
  EXPECT_EQ(input.characterRangeToTokenRange(2, -1), Range::closedOpen(-1, -1));
  try {
    input.characterRangeToTokenRange(1, 16);
    FAIL();
  } catch (const FormatterException& e) {
    EXPECT_EQ(std::string(e.what()), "error: invalid length 16, offset + length (17) is outside the file");
  }
  // No overflow: the sum is taken in 64 bits.
  EXPECT_THROW(input.characterRangeToTokenRange(2147483647, 1), FormatterException);
  EXPECT_THROW(input.characterRangeToTokenRange(-1, 1), FormatterException);
  RangeSet set =
      input.characterRangesToTokenRanges({Range::closed(0, 0), Range::closedOpen(4, 6), Range::closedOpen(14, 15)});
  EXPECT_EQ(set.asRanges(), (std::vector<Range>{Range::closedOpen(0, 3), Range::closedOpen(4, 5)}));
}

TEST(JavaInputCorpusTest, RoomForTheToksOfEveryFileOfTheSampleAndTheirCut) {
  std::filesystem::path jdk = testsupport::findJdk();
  if (jdk.empty()) GTEST_SKIP() << "no JDK 25 found under /usr/lib/jvm; the sample comes from its src.zip";
  std::filesystem::path sample = testsupport::jdkSample(jdk, ZD_BINARY_DIR);
  if (sample.empty()) GTEST_SKIP() << "could not unpack the JDK's src.zip";
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sample)) {
    if (entry.path().extension() != ".java") continue;
    ++files;
    const String text = testsupport::readSource(entry.path());
    expectRoomForItsToksAlone(JavaInput(text), entry.path().string());
    expectShortcutsCutAsTheGeneralSteps(text, {}, entry.path().string());
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace zd
