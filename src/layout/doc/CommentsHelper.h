// CommentsHelper: how the layout asks for the final text of a comment at the
// column where it lands. The comment doc calls `rewrite` each time the search
// places the comment; the Java comment rewriter is the implementation.
//
// The stateless line-comment helpers live here too: the comment doc needs
// them for its flat text and its width before any rewriter is at hand, and
// the rewriter (which inherits them) and the tokenizer use the same ones.
#pragma once

#include "base/Text.h"
#include "layout/io/Tok.h"

namespace zd {

class CommentsHelper {
 public:
  virtual ~CommentsHelper() = default;
  // The text to write for the comment when it starts at column0.
  virtual String rewrite(const Tok& tok, int maxWidth, int column0) = 0;

  // Inserts one space after the leading slashes of a line comment when they
  // are directly followed by something other than white space or '/', unless
  // the slashes are followed by "noinspection" or an end-of-line marker.
  static String addMissingSpace(StringView text);
  // Whether addMissingSpace inserts one: a document makes a comment doc for
  // every comment, nearly all of which have their space.
  static bool missesSpace(StringView text);

  // The width of the slashes, the character after them and the first word.
  static int firstWordLength(StringView comment);

  // The run of '/' characters the line starts with.
  static StringView lineCommentPrefix(StringView line);
};

}  // namespace zd
