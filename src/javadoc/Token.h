// Token: one piece of a documentation comment as the javadoc formatter sees
// it, a kind and the exact text it stands for. The lexer cuts the comment
// into these, the clean-up passes join, insert and rewrite them, the
// formatter dispatches on the kind and the writer prints the text. The kinds
// are numbered in declaration order.
#pragma once

#include <string>
#include <vector>

#include "base/Text.h"

namespace zd::javadoc {

class Token {
 public:
  enum class Type {
    BEGIN_JAVADOC,
    END_JAVADOC,
    FOOTER_JAVADOC_TAG_START,
    SNIPPET_BEGIN,
    SNIPPET_END,
    LIST_OPEN_TAG,
    LIST_CLOSE_TAG,
    LIST_ITEM_OPEN_TAG,
    LIST_ITEM_CLOSE_TAG,
    HEADER_OPEN_TAG,
    HEADER_CLOSE_TAG,
    PARAGRAPH_OPEN_TAG,
    PARAGRAPH_CLOSE_TAG,
    BLOCKQUOTE_OPEN_TAG,
    BLOCKQUOTE_CLOSE_TAG,
    PRE_OPEN_TAG,
    PRE_CLOSE_TAG,
    CODE_OPEN_TAG,
    CODE_CLOSE_TAG,
    TABLE_OPEN_TAG,
    TABLE_CLOSE_TAG,
    HTML_COMMENT,
    BR_TAG,
    WHITESPACE,
    BLANK_LINE,
    FORCED_NEWLINE,
    OPTIONAL_LINE_BREAK,
    INLINE_TAG_OPEN,
    INLINE_TAG_CLOSE,
    LITERAL,
  };

  Token(Type type, String value) : type_(type), value_(std::move(value)) {}

  Type type() const { return type_; }
  const String& value() const { return value_; }

  // The number of UTF-16 units of the value; line filling measures with it.
  int length() const { return static_cast<int>(value_.size()); }

  // A line feed, the kind's name, ": " and the value (for debugging only).
  String toString() const;

  bool operator==(const Token&) const = default;

 private:
  Type type_;
  String value_;
};

using TokenList = std::vector<Token>;

// The constant name of a kind, e.g. "LITERAL".
const char* typeName(Token::Type type);

}  // namespace zd::javadoc
