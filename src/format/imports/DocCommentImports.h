// DocCommentImports: whether unused-import removal of the formatter's
// output keeps every import, answered by the formatter from its input's
// parse and the comments it wrote, so that the removal need not parse the
// output to find out. It serves a unit whose code leaves some imports to
// its documentation comments (RemoveUnusedImports::importsLeftToDocComments):
// those go unless a documentation comment of the output uses them. Removal
// reads the comments a parse of the output attaches, and the formatter
// rewrites comments (re-indents them, adds the stars of lines without one),
// so the input's comment texts are not the ones to read: the texts written
// are.
//
// The check names the comment toks of the input whose rewritten text a
// parse of the output is sure to attach as written; the writer keeps where
// it writes them (JavaOutput::watchComments), and once it is done their
// texts are read as removal reads a comment. When they use every name left
// to the comments, removal of the output keeps every import. Otherwise, or
// for any comment it cannot vouch for, it answers nothing, and the removal
// parses the output as it would without it.
#pragma once

#include <optional>
#include <vector>

#include "base/Text.h"

namespace zd {

class JavaInput;
class JavaOutput;
namespace frontend {
class CompilationUnitTree;
}

class DocCommentImports {
 public:
  // The check for the parse of the input, whose code leaves the imports of
  // these simple names (not none) to the documentation comments; nothing
  // when no comment it attaches can be vouched for.
  static std::optional<DocCommentImports> of(const JavaInput& input, const frontend::CompilationUnitTree& unit,
                                             std::vector<String> names);

  // The toks of the comments to watch, ascending.
  const std::vector<int>& commentToks() const { return toks_; }
  // The same, handed to the writer, which keeps them while it writes.
  std::vector<int> takeCommentToks() { return std::move(toks_); }

  // Whether removal of the text written keeps every import: the watched
  // comments, as written, use every name. The output must be flushed.
  bool keepsAll(const JavaOutput& output) const;

  // Whether a parse of a text in which this comment stands first on its
  // line (after blanks alone) finds it as one documentation comment of
  // exactly this text.
  static bool isWholeDocComment(StringView comment);

 private:
  DocCommentImports(std::vector<String> names, std::vector<int> toks)
      : names_(std::move(names)), toks_(std::move(toks)) {}

  std::vector<String> names_;
  std::vector<int> toks_;
};

}  // namespace zd
