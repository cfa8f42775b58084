// Token (the doc): one input token in the document. It carries the input
// token (with the comments and whitespace attached to it), whether the
// translator emitted it or the op-stream builder copied it unformatted, and
// the two indents that steer where the op list assembly puts its comments.
// A text block is measured by its opening delimiter only.
//
// Not to be confused with zd::Token, the input token it stands for. Made in
// the task's arena with `Token::make`.
#pragma once

#include "base/Arena.h"
#include "layout/doc/Doc.h"
#include "layout/io/Tok.h"
#include "layout/ops/Indent.h"

namespace zd::doc {

class Token final : public Doc {
 public:
  enum class RealOrImaginary : uint8_t { REAL, IMAGINARY };

  // plusIndentCommentsBefore must be present; breakAndIndentTrailingComment may be null.
  Token(const zd::Token& token, RealOrImaginary realOrImaginary, const Indent* plusIndentCommentsBefore,
        const Indent* breakAndIndentTrailingComment);

  static Token* make(Arena& arena, const zd::Token& token, RealOrImaginary realOrImaginary,
                     const Indent* plusIndentCommentsBefore, const Indent* breakAndIndentTrailingComment = nullptr) {
    return arena.make<Token>(token, realOrImaginary, plusIndentCommentsBefore, breakAndIndentTrailingComment);
  }

  const zd::Token& getToken() const { return token_; }
  RealOrImaginary realOrImaginary() const { return static_cast<RealOrImaginary>(ownByte0()); }
  // The index of the token's tok: the doc's range is [index, index + 1).
  int tokIndex() const { return token_.getTok().getIndex(); }
  const Indent* plusIndentCommentsBefore() const { return plusIndentCommentsBefore_; }
  // Null when absent.
  const Indent* breakAndIndentTrailingComment() const { return breakAndIndentTrailingComment_; }

  State computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                      ExplorationNode& observer) override;
  void add(DocBuilder& builder) override;
  void write(const State& state, Output& output) override;
  void appendFlat(String& out) const override { out += token_.getTok().getSourceText(); }
  // "Token{token=..., realOrImaginary=REAL, plusIndentCommentsBefore=Const{n=0}}".
  String toString() const override;

 protected:
  Range computeRange() const override;
  float computeWidth() const override;

 private:
  // Unit by unit: the library's prefix test of UTF-16 views costs a call to
  // compare, and every token doc asks this when it is made.
  bool isTextBlock() const {
    StringView text = token_.getTok().getSourceText();
    return text.size() >= 3 && text[0] == u'"' && text[1] == u'"' && text[2] == u'"';
  }

  // Real or imaginary is Doc's first own byte.
  const zd::Token& token_;
  const Indent* const plusIndentCommentsBefore_;
  const Indent* const breakAndIndentTrailingComment_;
};

// A doc for every token of the input.
static_assert(sizeof(Token) == 48);

StringView name(Token::RealOrImaginary value);

}  // namespace zd::doc
