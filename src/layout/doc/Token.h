// Token (the doc): one input token in the document. It carries the input
// token (with the comments and whitespace attached to it), whether the
// translator emitted it or the op-stream builder copied it unformatted, and
// the two indents that steer where the op list assembly puts its comments.
// A text block is measured by its opening delimiter only.
//
// Not to be confused with zd::Token, the input token it stands for. Made in
// the task's arena with `Token::make`. A doc is made for every token, and
// nearly all of them have the zero indent before their comments and none
// for a trailing one: those are a bare Token, and only the others carry
// their two indents (Token::WithIndents), a flag in Doc's own bytes telling
// which is which.
#pragma once

#include "base/Arena.h"
#include "layout/doc/Doc.h"
#include "layout/io/Tok.h"
#include "layout/ops/Indent.h"

namespace zd::doc {

class Token : public Doc {
 public:
  enum class RealOrImaginary : uint8_t { REAL, IMAGINARY };

  // A token with the zero indent before its comments and none for a
  // trailing one; Token::make picks this form or WithIndents.
  Token(const zd::Token& token, RealOrImaginary realOrImaginary) : Token(token, realOrImaginary, false) {}

  // plusIndentCommentsBefore must be present (a null-value error
  // "plusIndentCommentsBefore" otherwise); breakAndIndentTrailingComment may
  // be null.
  // Inline: the translator makes one for every token.
  static Token* make(Arena& arena, const zd::Token& token, RealOrImaginary realOrImaginary,
                     const Indent* plusIndentCommentsBefore, const Indent* breakAndIndentTrailingComment = nullptr) {
    if (plusIndentCommentsBefore == Indent::ZERO && !breakAndIndentTrailingComment) {
      return arena.make<Token>(token, realOrImaginary);
    }
    return makeWithIndents(arena, token, realOrImaginary, plusIndentCommentsBefore, breakAndIndentTrailingComment);
  }

  const zd::Token& getToken() const { return token_; }
  RealOrImaginary realOrImaginary() const { return static_cast<RealOrImaginary>(ownByte0()); }
  // The index of the token's tok: the doc's range is [index, index + 1).
  int tokIndex() const { return token_.getTok().getIndex(); }
  const Indent* plusIndentCommentsBefore() const;
  // Null when absent.
  const Indent* breakAndIndentTrailingComment() const;

  State computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                      ExplorationNode& observer) final;
  void add(DocBuilder& builder) final;
  void write(const State& state, Output& output) final;
  void appendFlat(String& out) const final { out += token_.getTok().getSourceText(); }
  // "Token{token=..., realOrImaginary=REAL, plusIndentCommentsBefore=Const{n=0}}".
  String toString() const final;
  // A token's width on a line: its text's, a text block's that of its
  // opening delimiter.
  static int widthOf(const zd::Token& token) {
    return isTextBlock(token) ? 3 : static_cast<int>(token.getTok().getSourceText().size());
  }

 protected:
  Range computeRange() const final;
  float computeWidth() const final;

 private:
  class WithIndents;

  // withIndents: whether this is a WithIndents. The width is known now, and
  // the search asks for it of every token.
  Token(const zd::Token& token, RealOrImaginary realOrImaginary, bool withIndents)
      : Doc(OpKind::TOKEN, static_cast<uint8_t>(realOrImaginary), withIndents ? 1 : 0), token_(token) {
    fillWidth(static_cast<float>(widthOf(token_)));
  }

  static Token* makeWithIndents(Arena& arena, const zd::Token& token, RealOrImaginary realOrImaginary,
                                const Indent* plusIndentCommentsBefore, const Indent* breakAndIndentTrailingComment);

  bool isTextBlock() const { return isTextBlock(token_); }
  // Unit by unit: the library's prefix test of UTF-16 views costs a call to
  // compare, and every token doc asks this when it is made.
  static bool isTextBlock(const zd::Token& token) {
    StringView text = token.getTok().getSourceText();
    return text.size() >= 3 && text[0] == u'"' && text[1] == u'"' && text[2] == u'"';
  }
  // Doc's second own byte: whether this is a WithIndents.
  bool hasIndents() const { return ownByte1() != 0; }

  // Real or imaginary is Doc's first own byte.
  const zd::Token& token_;
};

// A doc for every token of the input.
static_assert(sizeof(Token) == 24);

// A token whose indents are not the common ones.
class Token::WithIndents final : public Token {
 public:
  WithIndents(const zd::Token& token, RealOrImaginary realOrImaginary, const Indent* plusIndentCommentsBefore,
              const Indent* breakAndIndentTrailingComment)
      : Token(token, realOrImaginary, true),
        plusIndentCommentsBefore_(plusIndentCommentsBefore),
        breakAndIndentTrailingComment_(breakAndIndentTrailingComment) {}

 private:
  friend class Token;

  const Indent* const plusIndentCommentsBefore_;
  const Indent* const breakAndIndentTrailingComment_;
};

inline const Indent* Token::plusIndentCommentsBefore() const {
  return hasIndents() ? static_cast<const WithIndents*>(this)->plusIndentCommentsBefore_ : Indent::ZERO;
}

inline const Indent* Token::breakAndIndentTrailingComment() const {
  return hasIndents() ? static_cast<const WithIndents*>(this)->breakAndIndentTrailingComment_ : nullptr;
}

StringView name(Token::RealOrImaginary value);

}  // namespace zd::doc
