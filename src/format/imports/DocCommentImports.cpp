#include "format/imports/DocCommentImports.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "format/imports/RemoveUnusedImports.h"
#include "frontend/tree/DeclarationTrees.h"
#include "java/JavaInput.h"
#include "java/JavaOutput.h"

namespace zd {

namespace {

// The units that may stand in a Java identifier: ASCII letters, digits,
// '_' and '$', and every unit past ASCII.
constexpr std::array<bool, 128> kWordUnits = [] {
  std::array<bool, 128> units{};
  for (char16_t c = u'a'; c <= u'z'; ++c) units[c] = true;
  for (char16_t c = u'A'; c <= u'Z'; ++c) units[c] = true;
  for (char16_t c = u'0'; c <= u'9'; ++c) units[c] = true;
  units[u'_'] = units[u'$'] = true;
  return units;
}();

bool isWordUnit(char16_t c) { return c >= 0x80 || kWordUnits[c]; }

// The names not yet found in a comment, looked for by their length first:
// most words of a comment have none of their lengths.
class MissingNames {
 public:
  explicit MissingNames(std::vector<String> names) : names_(std::move(names)) { countLengths(); }

  bool empty() const { return names_.empty(); }

  // Whether one of the names stands in the text as a whole word, as a
  // reference writes it.
  bool inText(StringView text) const {
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
      if (!isWordUnit(text[i])) {
        ++i;
        continue;
      }
      const size_t start = i;
      while (i < n && isWordUnit(text[i])) ++i;
      if (!(lengths_ & lengthBit(i - start))) continue;
      if (std::ranges::find(names_, text.substr(start, i - start)) != names_.end()) return true;
    }
    return false;
  }

  // Takes the names found out.
  void found(const RemoveUnusedImports::NameSet& used) {
    std::erase_if(names_, [&](const String& name) { return used.contains(name); });
    countLengths();
  }

 private:
  // One bit per length, the lengths from 63 on sharing the last.
  static uint64_t lengthBit(size_t length) { return uint64_t{1} << std::min<size_t>(length, 63); }
  void countLengths() {
    lengths_ = 0;
    for (const String& name : names_) lengths_ |= lengthBit(name.size());
  }

  std::vector<String> names_;
  uint64_t lengths_ = 0;
};

}  // namespace

// Why the answer is removal's. The output holds the input's tokens in
// order (the code's names, and so which imports the code leaves to the
// comments, are the same), and the writer writes every tok in order, each
// comment as one text. A parse attaches to a declaration the last
// documentation comment among the comments between the token before it and
// its first token. Take a comment of the input that its parse attached and
// that the first token of the declaration follows with no comment between
// them. In the output, the comments between those two tokens are the
// rewritten ones of the input's (and maybe end-of-line markers moved to
// their literals' lines, which are line comments, never documentation
// ones), so the rewritten comment is the last documentation comment of
// them. Where it is written as one documentation comment of its own
// (isWholeDocComment: it opens "/**", holds no unicode escape, and its first
// "*/" is its end) standing first on its line, where no comment, literal or
// token before it can take it in, the output's parse attaches exactly its
// text. Reading it as removal reads the attached comments finds no more than
// removal finds in all of them; and since a comment only ever keeps an
// import, every name left to the comments found so means that removal
// keeps every import. Anything less sure (a comment after it, a Markdown
// comment, a comment written after other text on its line) is left out,
// which can only leave a name unfound: the removal then parses. So is a
// comment in which no name still unfound stands as a word, as a reference
// writes it: it is not read, and once every name is found none is.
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
  const size_t n = comment.size();
  if (n < 5 || !comment.starts_with(u"/**") || !comment.ends_with(u"*/")) return false;
  for (size_t i = 2; i + 2 < n; ++i) {
    if ((comment[i] == u'*' && comment[i + 1] == u'/') || (comment[i] == u'\\' && comment[i + 1] == u'u')) {
      return false;
    }
  }
  return true;
}

bool DocCommentImports::keepsAll(const JavaOutput& output) const {
  MissingNames missing(names_);
  return output.findWatchedComment([&](StringView comment) {
    if (!missing.inText(comment) || !isWholeDocComment(comment)) return false;
    missing.found(RemoveUnusedImports::docCommentNames(comment));
    return missing.empty();
  });
}

}  // namespace zd
