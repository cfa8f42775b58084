#include "format/imports/DocCommentImports.h"

#include <algorithm>

#include "format/imports/RemoveUnusedImports.h"
#include "frontend/tree/DeclarationTrees.h"
#include "java/JavaInput.h"
#include "java/JavaOutput.h"

namespace zd {

// Why the answer is removal's. The output holds the input's tokens in
// order (the code's names, and so which imports the code leaves to the
// comments, are the same), and the writer writes every tok in order, each
// comment as one text. A parse attaches to a declaration the last
// documentation comment among the comments between the token before it and
// its first token. Take a comment of the input that its parse attached and
// that the first token of the declaration follows with no comment between
// them. In the output, the comments between those two tokens are the
// rewritten ones of the input's, so the rewritten comment is the last of
// them. Where it is written as one documentation comment of its own
// (isWholeDocComment: it opens "/**", holds no unicode escape, and its first
// "*/" is its end) standing first on its line, where no comment, literal or
// token before it can take it in, the output's parse attaches exactly its
// text. Reading it as removal reads the attached comments finds no more than
// removal finds in all of them; and since a comment only ever keeps an
// import, every name left to the comments found so means that removal
// keeps every import. Anything less sure (a comment after it, a Markdown
// comment, a comment written after other text on its line) is left out,
// which can only leave a name unfound: the removal then parses.
std::optional<DocCommentImports> DocCommentImports::of(const JavaInput& input,
                                                       const frontend::CompilationUnitTree& unit,
                                                       std::vector<String> names) {
  const std::vector<Tok>& toks = input.getToks();
  std::vector<int> found;
  for (const auto& [tree, comment] : unit.docComments) {
    auto it = std::ranges::lower_bound(toks, comment->pos, {}, &Tok::getPosition);
    if (it == toks.end() || it->getPosition() != comment->pos || it->length() != comment->endPos - comment->pos ||
        !it->isSlashStarComment()) {
      continue;
    }
    // The next numbered tok: the declaration's first token, or a comment.
    auto next = std::find_if(it + 1, toks.end(), [](const Tok& tok) { return tok.getIndex() >= 0; });
    if (next == toks.end() || !next->isToken()) continue;
    found.push_back(it->getIndex());
  }
  if (found.empty()) return std::nullopt;
  std::ranges::sort(found);
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return DocCommentImports(std::move(names), std::move(found));
}

bool DocCommentImports::isWholeDocComment(StringView comment) {
  // The scanner takes "/**" of raw units and more for a documentation
  // comment, ended by the first "*/" after it; an escape could spell either.
  return comment.size() >= 5 && comment.starts_with(u"/**") && comment.find(u"*/", 2) == comment.size() - 2 &&
         comment.find(u"\\u") == StringView::npos;
}

bool DocCommentImports::keepsAll(const JavaOutput& output) const {
  std::vector<String> comments = output.watchedComments();
  std::erase_if(comments, [](const String& comment) { return !isWholeDocComment(comment); });
  return RemoveUnusedImports::docCommentsUseAll(comments, names_);
}

}  // namespace zd
