/*
 * Turns tokens into readable text for debugging: typeName maps a kind to its constant name, and
 * Token::toString puts that name in front of the token's value.
 */
#include "javadoc/Token.h"

namespace zd::javadoc {

// Returns string literals, so the pointer stays valid for the whole run and must not be freed.
const char* typeName(Token::Type type) {
  using T = Token::Type;
  // There is no default case, so compilers that check enum switches can warn when a new kind is
  // added without a name here.
  switch (type) {
    case T::BEGIN_JAVADOC:
      return "BEGIN_JAVADOC";
    case T::END_JAVADOC:
      return "END_JAVADOC";
    case T::FOOTER_JAVADOC_TAG_START:
      return "FOOTER_JAVADOC_TAG_START";
    case T::SNIPPET_BEGIN:
      return "SNIPPET_BEGIN";
    case T::SNIPPET_END:
      return "SNIPPET_END";
    case T::LIST_OPEN_TAG:
      return "LIST_OPEN_TAG";
    case T::LIST_CLOSE_TAG:
      return "LIST_CLOSE_TAG";
    case T::LIST_ITEM_OPEN_TAG:
      return "LIST_ITEM_OPEN_TAG";
    case T::LIST_ITEM_CLOSE_TAG:
      return "LIST_ITEM_CLOSE_TAG";
    case T::HEADER_OPEN_TAG:
      return "HEADER_OPEN_TAG";
    case T::HEADER_CLOSE_TAG:
      return "HEADER_CLOSE_TAG";
    case T::PARAGRAPH_OPEN_TAG:
      return "PARAGRAPH_OPEN_TAG";
    case T::PARAGRAPH_CLOSE_TAG:
      return "PARAGRAPH_CLOSE_TAG";
    case T::BLOCKQUOTE_OPEN_TAG:
      return "BLOCKQUOTE_OPEN_TAG";
    case T::BLOCKQUOTE_CLOSE_TAG:
      return "BLOCKQUOTE_CLOSE_TAG";
    case T::PRE_OPEN_TAG:
      return "PRE_OPEN_TAG";
    case T::PRE_CLOSE_TAG:
      return "PRE_CLOSE_TAG";
    case T::CODE_OPEN_TAG:
      return "CODE_OPEN_TAG";
    case T::CODE_CLOSE_TAG:
      return "CODE_CLOSE_TAG";
    case T::TABLE_OPEN_TAG:
      return "TABLE_OPEN_TAG";
    case T::TABLE_CLOSE_TAG:
      return "TABLE_CLOSE_TAG";
    case T::HTML_COMMENT:
      return "HTML_COMMENT";
    case T::BR_TAG:
      return "BR_TAG";
    case T::WHITESPACE:
      return "WHITESPACE";
    case T::BLANK_LINE:
      return "BLANK_LINE";
    case T::FORCED_NEWLINE:
      return "FORCED_NEWLINE";
    case T::OPTIONAL_LINE_BREAK:
      return "OPTIONAL_LINE_BREAK";
    case T::INLINE_TAG_OPEN:
      return "INLINE_TAG_OPEN";
    case T::INLINE_TAG_CLOSE:
      return "INLINE_TAG_CLOSE";
    case T::LITERAL:
      return "LITERAL";
  }
  // Reached by a value that matches none of the cases, such as an integer cast to Type.
  return "?";
}

// A LITERAL token holding foo gives a line feed and then "LITERAL: foo". The leading feed puts
// tokens on separate lines when their texts are joined; line breaks within a value are not
// escaped.
String Token::toString() const {
  String out = u"\n";
  out += fromUtf8(typeName(type_));
  out += u": ";
  out += value_;
  return out;
}

}  // namespace zd::javadoc
