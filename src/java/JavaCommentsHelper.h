// JavaCommentsHelper: the comment rewriter the layout calls when it places a
// comment at a column. Line comments are re-indented and wrapped, javadoc
// comments go to the javadoc formatter when the options ask for it, other
// block comments are re-indented. Its stateless text helpers also serve the
// comment doc and the tokenizer.
#pragma once

#include "core/Text.h"

namespace zd {

class JavaCommentsHelper {
 public:
  // Inserts one space after the leading slashes of a line comment when they
  // are directly followed by something other than white space or '/', unless
  // the slashes are followed by "noinspection" or an end-of-line marker.
  static String addMissingSpace(StringView text);

  // The width of the slashes, the character after them and the first word.
  static int firstWordLength(StringView comment);

  // The run of '/' characters the line starts with.
  static StringView lineCommentPrefix(StringView line);
};

}  // namespace zd
