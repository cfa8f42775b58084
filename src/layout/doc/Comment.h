// Comment (the doc): one input comment in the document. When the search
// places it at a column it asks the comment rewriter for its final text,
// which the state keeps; it is written from there. A comment made only of
// end-of-line markers lists, per marker, the token index of the string
// literal it belongs to (-1 when none), and counts only the markers that did
// not find their literal in its width. A line comment can be measured by its
// first word only, which lets a comment that the rewriter wrapped stay at the
// end of its line when the document is built again.
//
// Made in the task's arena with `Comment::make` and its siblings.
#pragma once

#include <span>
#include <vector>

#include "base/Arena.h"
#include "layout/doc/Doc.h"
#include "layout/io/Tok.h"

namespace zd::doc {

class Comment final : public Doc, public HasUniqueId {
 public:
  // flat is the text on one line and nonNlsLiterals the markers' literals,
  // both kept as long as the comment (the factories place them in the arena).
  Comment(const Tok& tok, StringView flat, std::span<const int> nonNlsLiterals, bool trailing, bool firstWordOnly);

  // No markers, not trailing, not first word only.
  static Comment* make(Arena& arena, const Tok& tok) { return make(arena, tok, {}, false, false); }
  static Comment* make(Arena& arena, const Tok& tok, bool trailing) { return make(arena, tok, {}, trailing, false); }
  // A marker comment; literals holds one token index (or -1) per marker.
  static Comment* makeNonNlsMarkers(Arena& arena, const Tok& tok, const std::vector<int>& literals) {
    return make(arena, tok, literals, false, false);
  }
  // A new comment (new id, empty caches) like this one, measured by its first word.
  Comment* withFirstWordOnly(Arena& arena) const {
    return arena.make<Comment>(tok_, flat_, nonNlsLiterals_, trailing(), true);
  }

  const Tok& tok() const { return tok_; }
  std::span<const int> nonNlsLiterals() const { return nonNlsLiterals_; }
  // The text on one line: the source, with a missing space after "//" added.
  StringView flat() const { return flat_; }
  bool trailing() const { return ownByte0() != 0; }
  bool firstWordOnly() const { return ownByte1() != 0; }

  // A line comment that is set to its first word, or whose source spans lines.
  bool countsFirstWordOnly() const;
  // A trailing line comment, not measured by its first word, whose text in
  // state holds a line break (the rewriter wrapped it).
  bool wrappedIn(const State& state) const;

  State computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                      ExplorationNode& observer) override;
  void add(DocBuilder& builder) override;
  void write(const State& state, Output& output) override;
  void appendFlat(String& out) const override { out += flat_; }
  // "Comment{tok=...}".
  String toString() const override;

 protected:
  Range computeRange() const override;
  float computeWidth() const override;

 private:
  static Comment* make(Arena& arena, const Tok& tok, std::span<const int> literals, bool trailing, bool firstWordOnly);

  // trailing and firstWordOnly are Doc's own bytes.
  const Tok& tok_;
  const StringView flat_;
  const std::span<const int> nonNlsLiterals_;
};

static_assert(sizeof(Comment) == 64);

}  // namespace zd::doc
