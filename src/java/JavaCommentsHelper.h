// JavaCommentsHelper: the comment rewriter the layout calls when it places a
// comment at a column. Line comments are re-indented and wrapped at the last
// breaking white space before the maximum line length, each continuation
// repeating the comment's slashes; javadoc comments go to the javadoc
// formatter first when the options ask for it; other block comments are
// re-indented as javadoc-shaped blocks (stars one column right of the
// opening slash) or keep their lines' relative indentation. Script-header
// directive lines before the first token are left as they stand.
//
// One helper serves every comment of one formatting request; it is
// immutable after construction, and its answer depends only on the tok and
// the column. Its stateless line-comment helpers (addMissingSpace,
// firstWordLength, lineCommentPrefix) are CommentsHelper's, which the
// comment doc and the tokenizer use as well.
#pragma once

#include <optional>
#include <vector>

#include "base/Text.h"
#include "java/JavaFormatterOptions.h"
#include "javadoc/JavadocFormatter.h"
#include "layout/doc/CommentsHelper.h"

namespace zd {

class JavaInput;

class JavaCommentsHelper : public CommentsHelper {
 public:
  JavaCommentsHelper(const JavaInput& input, const JavaFormatterOptions& options);

  // The text to write for a comment that starts at column; a tok that is
  // not a comment comes back as it stands. maxWidth is not used: line
  // comments wrap at the options' maximum line length.
  String rewrite(const Tok& tok, int maxWidth, int column) override;

  // "//" directly followed by a script-runner directive: an upper-case
  // name from the known set, or any upper-case name after an upper-case
  // qualifier and ':', followed by white space or the end of the text.
  static bool isJBangDirective(StringView text);

  // A block comment whose first line opens with "/**", or opens with "/*"
  // and whose every further line starts with '*' (after trimming).
  static bool javadocShaped(const std::vector<StringView>& lines);

 private:
  // A script-runner line before the first token: a directive, or a first
  // line of the file such as "///usr/bin/env ...".
  bool isJBangHeaderLine(const Tok& tok) const;
  String indentLineComments(const std::vector<StringView>& lines, int column) const;
  std::vector<String> wrapLineComments(const std::vector<StringView>& lines, int column) const;
  String indentJavadoc(const std::vector<StringView>& lines, int column) const;
  String preserveIndentation(const std::vector<StringView>& lines, int column) const;
  // The lines of a script-header comment, unchanged but for their indent.
  String keepHeaderLines(const std::vector<StringView>& lines, int column) const;

  String lineSeparator_;
  JavaFormatterOptions options_;
  std::optional<javadoc::JavadocFormatter> javadocFormatter_;
  int firstTokenIndex_;
};

}  // namespace zd
