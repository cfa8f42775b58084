// Tok and Token: the lexical pieces of one source text. A Tok is one token,
// comment, run of spaces or single line break, with its text as written, its
// number (tokens and comments are numbered, spaces and line breaks are -1),
// position and column. A Token is one real tok with the non-token toks
// attached before and after it. The Java input makes them; the layout engine
// and the output writer read them.
#pragma once

#include <optional>
#include <vector>

#include "core/Text.h"
#include "platform/TokenKind.h"

namespace zd {

class Tok {
 public:
  Tok(int index, String sourceText, String text, int position, int columnI, bool isToken,
      std::optional<platform::TokenKind> kind)
      : index_(index),
        sourceText_(std::move(sourceText)),
        text_(std::move(text)),
        position_(position),
        columnI_(columnI),
        isToken_(isToken),
        kind_(kind) {}
  // A tok whose text is its source text (every tok the tokenizer makes);
  // the text is held once.
  Tok(int index, String text, int position, int columnI, bool isToken, std::optional<platform::TokenKind> kind)
      : index_(index),
        sourceText_(std::move(text)),
        position_(position),
        columnI_(columnI),
        isToken_(isToken),
        sameText_(true),
        kind_(kind) {}

  int getIndex() const { return index_; }
  const String& getSourceText() const { return sourceText_; }
  const String& getText() const { return sameText_ ? sourceText_ : text_; }
  int getPosition() const { return position_; }
  int getColumn() const { return columnI_; }
  bool isToken() const { return isToken_; }
  std::optional<platform::TokenKind> getKind() const { return kind_; }
  int length() const { return static_cast<int>(sourceText_.size()); }

  bool isNewline() const {
    const String& t = getText();
    return t == u"\r\n" || t == u"\n" || t == u"\r";
  }
  bool isSlashSlashComment() const { return getText().starts_with(u"//"); }
  bool isSlashStarComment() const { return getText().starts_with(u"/*"); }
  bool isJavadocComment() const {
    const String& t = getText();
    return t.starts_with(u"/**") && t.size() >= 5 && t[3] != u'*';
  }
  bool isComment() const { return isSlashSlashComment() || isSlashStarComment(); }

  // "Tok{index=0, text=int, position=0, columnI=0, isToken=true}".
  String toString() const;

 private:
  int index_;
  String sourceText_;
  String text_;
  int position_;
  int columnI_;
  bool isToken_;
  bool sameText_ = false;
  std::optional<platform::TokenKind> kind_;
};

class Token {
 public:
  Token(std::vector<const Tok*> toksBefore, const Tok* tok, std::vector<const Tok*> toksAfter)
      : toksBefore_(std::move(toksBefore)), tok_(tok), toksAfter_(std::move(toksAfter)) {}

  const Tok& getTok() const { return *tok_; }
  const std::vector<const Tok*>& getToksBefore() const { return toksBefore_; }
  const std::vector<const Tok*>& getToksAfter() const { return toksAfter_; }

  // The first numbered tok of toksBefore, else the token's own tok.
  const Tok& startTok() const;
  // The last numbered tok of toksAfter, else the token's own tok.
  const Tok& endTok() const;

  // "Token{tok=..., toksBefore=[...], toksAfter=[...]}".
  String toString() const;

 private:
  std::vector<const Tok*> toksBefore_;
  const Tok* tok_;
  std::vector<const Tok*> toksAfter_;
};

}  // namespace zd
