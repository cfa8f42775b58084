// JavadocLexer: cuts the text of one documentation comment, from "/**" to
// "*/", into the flat token list the formatter lays out again. It drops the
// delimiters, unifies line endings and strips the "*" margins, then reads one
// token at a time by trying anchored patterns in a fixed order, counting the
// regions whose line breaks and spacing must stay as written (<pre>, <code>,
// <table>, an outermost {@snippet}) and the inline-tag braces. An unbalanced
// region or brace is a LexException, on which the formatter leaves the
// comment alone. The token list then goes through the clean-up passes.
#pragma once

#include <exception>

#include "base/Text.h"
#include "javadoc/CharStream.h"
#include "javadoc/NestingCounter.h"
#include "javadoc/Token.h"

namespace zd::javadoc {

class JavadocLexer {
 public:
  // The comment's preserved regions or inline-tag braces are unbalanced.
  class LexException : public std::exception {
   public:
    const char* what() const noexcept override { return "LexException"; }
  };

  // The tokens of a whole comment: BEGIN_JAVADOC first, END_JAVADOC once.
  // Fails with LexException as above, and with IllegalArgumentError when the
  // text does not begin with "/**" or end with "*/".
  static TokenList lex(StringView input);

  // The steps before tokenizing, in calling order.
  static String stripJavadocBeginAndEnd(StringView text);
  static String normalizeLineEndings(StringView text);
  static String stripMargins(StringView text);

 private:
  explicit JavadocLexer(String text) : input_(std::move(text)) {}

  TokenList generateTokens();
  Token readToken();
  Token::Type consumeToken();
  bool preserveExistingFormatting() const;
  void checkMatchingTags() const;

  // Anchored matchers over the rest of the input; each returns the length
  // matched or -1.
  int matchNewline(StringView rest);
  int matchTag(StringView rest, bool close, const StringView* names, int count);
  int matchHtmlComment(StringView rest);
  static int matchFooterTag(StringView rest);
  static int matchSnippetOpen(StringView rest);
  static int matchInlineTagOpen(StringView rest);
  static int matchLiteral(StringView rest);

  // Memoised forward searches over the input, so that repeated tries at
  // growing positions cost linear time in all.
  struct ForwardSearch {
    size_t from = String::npos;
    size_t found = 0;
  };
  size_t nextNonBlank(size_t pos);    // first index at or after pos that is not ' ' or TAB
  size_t nextGreater(size_t pos);     // first '>' at or after pos
  size_t nextCommentEnd(size_t pos);  // first "-->" at or after pos

  CharStream input_;
  NestingCounter braceNesting_;
  NestingCounter preNesting_;
  NestingCounter codeNesting_;
  NestingCounter tableNesting_;
  bool inSnippet_ = false;
  bool lineHasContent_ = false;
  ForwardSearch nonBlankSearch_;
  ForwardSearch greaterSearch_;
  ForwardSearch commentEndSearch_;
};

}  // namespace zd::javadoc
