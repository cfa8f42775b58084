// Tok and Token: the lexical pieces of one source text. A Tok is one token,
// comment, run of spaces or single line break, with its text as written, its
// number (tokens and comments are numbered, spaces and line breaks are -1),
// position and column. A Token is one real tok with the non-token toks
// attached before and after it. The Java input makes them; the layout engine
// and the output writer read them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/Errors.h"
#include "base/Text.h"
#include "frontend/lex/TokenKind.h"

namespace zd {

class Tok {
 public:
  // The text is a view into the source text (or another text that outlives
  // the tok); toks are made by the thousand, so none owns a copy.
  Tok(int index, StringView text, int position, int columnI, bool isToken, std::optional<frontend::TokenKind> kind)
      : text_(text), index_(index), position_(position), columnI_(columnI), isToken_(isToken), kind_(kind) {}
  // A temporary text would leave the tok dangling.
  Tok(int index, String&& text, int position, int columnI, bool isToken,
      std::optional<frontend::TokenKind> kind) = delete;

  int getIndex() const { return index_; }
  // The text as written in the source; every tok's text is its source text.
  StringView getSourceText() const { return text_; }
  StringView getText() const { return text_; }
  int getPosition() const { return position_; }
  int getColumn() const { return columnI_; }
  bool isToken() const { return isToken_; }
  std::optional<frontend::TokenKind> getKind() const { return kind_; }
  int length() const { return static_cast<int>(text_.size()); }

  // These run for every tok, several times over: they look at the first
  // units themselves rather than through the library's string comparison.
  bool isNewline() const {
    if (text_.size() == 1) return text_[0] == u'\n' || text_[0] == u'\r';
    return text_.size() == 2 && text_[0] == u'\r' && text_[1] == u'\n';
  }
  bool isSlashSlashComment() const { return text_.size() >= 2 && text_[0] == u'/' && text_[1] == u'/'; }
  bool isSlashStarComment() const { return text_.size() >= 2 && text_[0] == u'/' && text_[1] == u'*'; }
  bool isJavadocComment() const {
    return isSlashStarComment() && text_.size() >= 5 && text_[2] == u'*' && text_[3] != u'*';
  }
  // "//" or "/*" at the start, with one test of the second unit: asked of
  // every tok beside every token.
  bool isComment() const { return text_.size() >= 2 && text_[0] == u'/' && (text_[1] == u'/' || text_[1] == u'*'); }

  // "Tok{index=0, text=int, position=0, columnI=0, isToken=true}".
  String toString() const;

 private:
  StringView text_;
  int index_;
  int position_;
  int columnI_;
  bool isToken_;
  std::optional<frontend::TokenKind> kind_;
};

// The toks attached to one side of a token, in order: a view into a list
// that the input owns.
using AttachedToks = std::span<const Tok* const>;

class Token {
 public:
  // The toks after the token follow those before it in the same list
  // (either side may be empty): a token keeps one pointer and two counts
  // for both sides, as one is kept for every token of a text.
  Token(AttachedToks toksBefore, const Tok* tok, AttachedToks toksAfter)
      : attached_(toksBefore.empty() ? toksAfter.data() : toksBefore.data()),
        tok_(tok),
        before_(static_cast<uint32_t>(toksBefore.size())),
        after_(static_cast<uint32_t>(toksAfter.size())) {
    verify(toksBefore.empty() || toksAfter.empty() || toksAfter.data() == toksBefore.data() + toksBefore.size());
  }

  const Tok& getTok() const { return *tok_; }
  AttachedToks getToksBefore() const { return AttachedToks(attached_, before_); }
  AttachedToks getToksAfter() const { return AttachedToks(attached_ + before_, after_); }

  // The first numbered tok of toksBefore, else the token's own tok.
  const Tok& startTok() const;
  // The last numbered tok of toksAfter, else the token's own tok.
  const Tok& endTok() const;

  // "Token{tok=..., toksBefore=[...], toksAfter=[...]}".
  String toString() const;

 private:
  const Tok* const* attached_;
  const Tok* tok_;
  uint32_t before_;
  uint32_t after_;
};

}  // namespace zd
