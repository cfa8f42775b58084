#include <gtest/gtest.h>

#include "base/Errors.h"
#include "javadoc/JavadocLexer.h"

namespace zd::javadoc {
namespace {

// The tokens between BEGIN_JAVADOC and END_JAVADOC, as "KIND:value" joined
// by " | ", with line feeds shown as "\n".
std::string dump(const TokenList& tokens) {
  std::string out;
  for (const Token& token : tokens) {
    if (token.type() == Token::Type::BEGIN_JAVADOC || token.type() == Token::Type::END_JAVADOC) continue;
    if (!out.empty()) out += " | ";
    out += typeName(token.type());
    out += ':';
    for (char16_t c : token.value()) {
      if (c == '\n') {
        out += "\\n";
      } else {
        String one(1, c);
        out += toUtf8(one);
      }
    }
  }
  return out;
}

TEST(JavadocLexerTest, TokenKinds) {
  struct Case {
    const char* input;
    const char* tokens;
  };
  const Case cases[] = {
      {"/** one */", "WHITESPACE:  | LITERAL:one | WHITESPACE: "},
      {"/***/", ""},
      // A type parameter belongs to the @param tag; a block tag inside a line is text.
      {"/** @param <T> the type */",
       "WHITESPACE:  | FOOTER_JAVADOC_TAG_START:@param <T> | WHITESPACE:  | LITERAL:the | WHITESPACE:  | "
       "LITERAL:type | WHITESPACE: "},
      {"/** see @param x */", "WHITESPACE:  | LITERAL:see @param | WHITESPACE:  | LITERAL:x | WHITESPACE: "},
      {"/**\n * @Override\n */", "WHITESPACE:\\n | LITERAL:@Override | WHITESPACE:\\n"},
      // No tag is recognized inside an inline tag, whose braces nest.
      {"/** {@code List<String> {a}} */",
       "WHITESPACE:  | LITERAL:{@code List<String> | WHITESPACE:  | "
       "LITERAL:{a}} | WHITESPACE: "},
      {"/** a } b */", "WHITESPACE:  | LITERAL:a | WHITESPACE:  | LITERAL:} | WHITESPACE:  | LITERAL:b | WHITESPACE: "},
      // Tag names are matched whole and without regard to case.
      {"/** <PRE>x</Pre> <prefix> </br> */",
       "WHITESPACE:  | PRE_OPEN_TAG:<PRE> | LITERAL:x | PRE_CLOSE_TAG:</Pre> | WHITESPACE:  | LITERAL:<prefix> | "
       "WHITESPACE:  | LITERAL:</br> | WHITESPACE: "},
      // Nested <pre> elements are counted; only the outermost ones are tags.
      {"/**\n * <pre>\n * <pre>\n * </pre>\n * </pre>\n */",
       "WHITESPACE:\\n | PRE_OPEN_TAG:<pre> | FORCED_NEWLINE:\\n | LITERAL:<pre> | FORCED_NEWLINE:\\n | "
       "LITERAL:</pre> | FORCED_NEWLINE:\\n | PRE_CLOSE_TAG:</pre> | WHITESPACE:\\n"},
      // A {@snippet inside another inline tag opens no snippet.
      {"/** {@code {@snippet} x} */",
       "WHITESPACE:  | LITERAL:{@code | WHITESPACE:  | LITERAL:{@snippet} x} | "
       "WHITESPACE: "},
      {"/** <br/> <BR > <p class=\"x\"> */",
       "WHITESPACE:  | BR_TAG:<br/> | WHITESPACE:  | BR_TAG:<BR > | WHITESPACE:  | "
       "PARAGRAPH_OPEN_TAG:<p class=\"x\"> | WHITESPACE: "},
      {"/** <!-- a\n  b --> */", "WHITESPACE:  | HTML_COMMENT:<!-- a\\n  b --> | WHITESPACE: "},
      // A blank line before a <div> is kept as one; before <ul> it adds nothing.
      {"/**\n * a\n *\n * <div class=x>b</div>\n */",
       "WHITESPACE:\\n | LITERAL:a | BLANK_LINE:\\n\\n | LITERAL:<div | WHITESPACE:  | LITERAL:class=x>b</div> | "
       "WHITESPACE:\\n"},
      {"/**\n * a\n *\n * <ul>\n */",
       "WHITESPACE:\\n | LITERAL:a | WHITESPACE:\\n\\n | LIST_OPEN_TAG:<ul> | WHITESPACE:\\n"},
      // Trailing paragraph tags go, with the whitespace after them; one with attributes stays.
      {"/**\n * a\n * <p>\n */", "WHITESPACE:\\n | LITERAL:a | WHITESPACE:\\n"},
      {"/** a <p id=1> */", "WHITESPACE:  | LITERAL:a | WHITESPACE:  | PARAGRAPH_OPEN_TAG:<p id=1> | WHITESPACE: "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dump(JavadocLexer::lex(fromUtf8(c.input))), c.tokens) << c.input;
  }
}

TEST(JavadocLexerTest, LineEndingsAndMargins) {
  EXPECT_EQ(JavadocLexer::lex(u"/**\r\n * a\r * b\r\n */"), JavadocLexer::lex(u"/**\n * a\n * b\n */"));
  // A line without a star loses at most the narrowest margin; a star and one
  // blank make a margin, a second star is text.
  EXPECT_EQ(JavadocLexer::stripMargins(u"\n * one\n *   two\n   three\n "), u"\none\n  two\nthree\n");
  EXPECT_EQ(JavadocLexer::stripMargins(u"\n   three\n"), u"\n   three\n");
  EXPECT_EQ(JavadocLexer::stripMargins(u"\n ** a"), u"\n* a");
  EXPECT_EQ(JavadocLexer::stripJavadocBeginAndEnd(u"/** a **/"), u" a ");
}

TEST(JavadocLexerTest, Failures) {
  for (const char* unbalanced :
       {"/** {@link Foo */", "/** <pre> */", "/** <code>x */", "/** {@snippet :\n x */",
        "/**\n * <table>\n * @return x\n * </table>\n */", "/**\n * {@code x\n * @param y }\n */"}) {
    EXPECT_THROW(JavadocLexer::lex(fromUtf8(unbalanced)), JavadocLexer::LexException) << unbalanced;
  }
  try {
    JavadocLexer::lex(u"/* a */");
    FAIL();
  } catch (const IllegalArgumentError& e) {
    EXPECT_STREQ(e.what(), "Missing /**: /* a */");
  }
  EXPECT_THROW(JavadocLexer::lex(u"/**/"), IllegalArgumentError);
  EXPECT_THROW(JavadocLexer::lex(u"/** a"), IllegalArgumentError);
}

}  // namespace
}  // namespace zd::javadoc
