// JavadocFormatter: re-lays out the text of one documentation comment for the
// column at which it stands. It lexes the comment into tokens, renders them
// through a JavadocWriter and folds the result onto one line ("/** ... */")
// when it has a single content line that fits. A comment that cannot be
// lexed (a preserved region or inline tag left open, or missing delimiters)
// comes back unchanged, so formatting a comment never fails.
#pragma once

#include "base/Text.h"
#include "javadoc/Token.h"

namespace zd::javadoc {

class JavadocFormatter {
 public:
  explicit JavadocFormatter(int maxLineLength) : maxLineLength_(maxLineLength) {}

  // input is a whole comment from "/**" to "*/"; blockIndent is the column
  // of its "/**". The result begins with "/**" and, unless folded, every
  // further line begins with blockIndent + 1 spaces and "*"; lines are
  // separated by "\n".
  String formatJavadoc(StringView input, int blockIndent) const;

  // The two stages of formatJavadoc.
  String render(const TokenList& tokens, int blockIndent) const;
  String makeSingleLineIfPossible(int blockIndent, StringView input) const;

 private:
  int maxLineLength_;
};

}  // namespace zd::javadoc
