// Tok and Token: the lexical pieces of one source text. A Tok is one token,
// comment, run of spaces or single line break, with its text as written, its
// number (tokens and comments are numbered, spaces and line breaks are -1)
// and position; its column is the input's to tell (JavaInput::columnAt),
// from the position and the line starts. A Token is one real tok with the non-token toks
// attached before and after it. The Java input makes them; the layout engine
// and the output writer read them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/Errors.h"
#include "base/Text.h"
#include "frontend/lex/TokenKind.h"

namespace zd {

class Tok {
 public:
  // The text is a view into the source text (or another text that outlives
  // the tok); toks are made by the thousand, so none owns a copy.
  Tok(int index, StringView text, int position, bool isToken, std::optional<frontend::TokenKind> kind)
      : Tok(index, text, position, isToken, kind, shapeOf(text)) {}
  // What the tokenizer knows of most of the toks it cuts: a real token, a
  // run of spaces or the end (PLAIN: neither a line break nor a comment), or
  // a single line break, detached or not; its shape is then not looked for
  // in the text.
  enum class Known : uint8_t { PLAIN, NEWLINE, DETACHED_NEWLINE };
  Tok(int index, StringView text, int position, bool isToken, std::optional<frontend::TokenKind> kind, Known known)
      : Tok(index, text, position, isToken, kind, shapeOf(known)) {}
  // A slot of a tok list that the tokenizer makes ahead and fills in place,
  // tok by tok: it holds no tok until one is assigned to it, so making a
  // list of them writes nothing (the members are all trivial for that).
  Tok() noexcept {}
  // A temporary text would leave the tok dangling.
  Tok(int index, String&& text, int position, bool isToken, std::optional<frontend::TokenKind> kind) = delete;

  int getIndex() const { return index_; }
  // The text as written in the source; every tok's text is its source text.
  StringView getSourceText() const { return StringView(text_, length_); }
  StringView getText() const { return StringView(text_, length_); }
  int getPosition() const { return position_; }
  bool isToken() const { return isToken_; }
  std::optional<frontend::TokenKind> getKind() const {
    return kind_ == kNoKind ? std::nullopt : std::optional<frontend::TokenKind>(frontend::TokenKind{kind_});
  }
  int length() const { return static_cast<int>(length_); }

  // These run for every tok, several times over: the answers are found once,
  // from the first units while the text is at hand, and kept in a byte that
  // fills the record's padding, so that asking them reads no text.
  bool isNewline() const { return (shape_ & kNewline) != 0; }
  bool isSlashSlashComment() const { return (shape_ & kSlashSlash) != 0; }
  bool isSlashStarComment() const { return (shape_ & kSlashStar) != 0; }
  bool isJavadocComment() const { return (shape_ & kJavadoc) != 0; }
  // "//" or "/*" at the start: asked of every tok beside every token.
  bool isComment() const { return (shape_ & (kSlashSlash | kSlashStar)) != 0; }
  // A line break that follows a parameter comment (JavaInput::isParamComment),
  // directly or after other such breaks: the grouping into tokens attaches
  // it to none, and the walk over a token's attached toks steps over it.
  bool isDetached() const { return (shape_ & kDetached) != 0; }
  // Where the grouping into tokens put the tok (JavaInput::buildTokens): a
  // tok that is not a token is attached before the token that follows it,
  // or else after the one that precedes it; a token has toks attached
  // before it, after it, or neither. A token finds its runs from these
  // (Token::getToksBefore).
  bool leadsNext() const { return (shape_ & kLeadsNext) != 0; }
  bool hasToksBefore() const { return (shape_ & kHasBefore) != 0; }
  bool hasToksAfter() const { return (shape_ & kHasAfter) != 0; }

  // "Tok{index=0, text=int, position=0, isToken=true}".
  String toString() const;

 private:
  Tok(int index, StringView text, int position, bool isToken, std::optional<frontend::TokenKind> kind, uint8_t shape)
      : text_(text.data()),
        length_(static_cast<uint32_t>(text.size())),
        position_(position),
        index_(index),
        kind_(kind ? static_cast<uint8_t>(*kind) : kNoKind),
        isToken_(isToken),
        shape_(shape) {}

  // The grouping into tokens marks the toks it attaches.
  friend class JavaInput;
  void markGrouping(uint8_t bits) { shape_ |= bits; }

  // A text and its length rather than a view: positions are ints, so no
  // tok is longer than a 32-bit count, and the record packs into 24 bytes.
  const char16_t* text_;
  uint32_t length_;
  int position_;
  int index_;
  // The kind's value, or kNoKind: a plain byte, so that a slot made ahead
  // needs no write.
  uint8_t kind_;
  bool isToken_;
  uint8_t shape_;

  static constexpr uint8_t kNoKind = 0xFF;
  static_assert(static_cast<size_t>(frontend::TokenKind::CUSTOM) < kNoKind, "every kind has a value below kNoKind");
  static constexpr uint8_t kNewline = 1;     // "\n", "\r" or "\r\n"
  static constexpr uint8_t kSlashSlash = 2;  // starts with "//"
  static constexpr uint8_t kSlashStar = 4;   // starts with "/*"
  static constexpr uint8_t kJavadoc = 8;     // "/**" and a unit other than '*', five units at least
  static constexpr uint8_t kDetached = 16;   // a line break after a parameter comment
  static constexpr uint8_t kLeadsNext = 32;  // not a token: attached before the next token
  static constexpr uint8_t kHasBefore = 64;  // a token with toks attached before it
  static constexpr uint8_t kHasAfter = 128;  // a token with toks attached after it
  static constexpr uint8_t shapeOf(Known known) {
    return known == Known::PLAIN ? 0 : known == Known::NEWLINE ? kNewline : kNewline | kDetached;
  }
  static uint8_t shapeOf(StringView text) {
    const size_t n = text.size();
    if (n == 1) return text[0] == u'\n' || text[0] == u'\r' ? kNewline : 0;
    if (n < 2) return 0;
    if (text[0] == u'/') {
      if (text[1] == u'/') return kSlashSlash;
      if (text[1] == u'*') return n >= 5 && text[2] == u'*' && text[3] != u'*' ? kSlashStar | kJavadoc : kSlashStar;
      return 0;
    }
    return n == 2 && text[0] == u'\r' && text[1] == u'\n' ? kNewline : 0;
  }
};

// A text holds a tok for every few units, and its toks live through the
// whole task.
static_assert(sizeof(Tok) == 24, "a tok packs into 24 bytes");

// The toks attached to one side of a token, in order: a run of the list of
// toks that the input owns, read through as pointers to them. The line
// breaks that follow a parameter comment lie inside such a run but belong
// to no token (the tok says so): the walk steps over them, so a run needs
// no list of its own.
class AttachedToks {
 public:
  class iterator {
   public:
    using value_type = const Tok*;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(const Tok* at, const Tok* end) : at_(at), end_(end) {}
    const Tok* operator*() const { return at_; }
    // Detached breaks follow a parameter comment, a slash-star one, and no
    // run starts with one: the common step asks a single byte.
    iterator& operator++() {
      if ((at_++)->isSlashStarComment()) {
        while (at_ != end_ && at_->isDetached()) ++at_;
      }
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    const Tok* at_ = nullptr;
    const Tok* end_ = nullptr;
  };

  AttachedToks() = default;
  AttachedToks(const Tok* begin, const Tok* end) : begin_(begin), end_(end) {}
  iterator begin() const { return iterator(begin_, end_); }
  iterator end() const { return iterator(end_, end_); }
  bool empty() const { return begin_ == end_; }
  // Whether a comment is among them.
  bool hasComment() const {
    for (const Tok* tok : *this) {
      if (tok->isComment()) return true;
    }
    return false;
  }
  // The run as it lies in the tok list, detached toks included.
  const Tok* runBegin() const { return begin_; }
  const Tok* runEnd() const { return end_; }

 private:
  const Tok* begin_ = nullptr;
  const Tok* end_ = nullptr;
};

class Token {
 public:
  // The toks before the token end just before its tok in the same list, and
  // those after it start just past it (either side may be empty). Only the
  // tokenizer groups toks into tokens (JavaInput), and it marks the toks
  // with the grouping, so that a token keeps its tok alone; the runs given
  // here must be those the marks tell (a lone tok has none).
  Token(AttachedToks toksBefore, const Tok* tok, AttachedToks toksAfter) : tok_(tok) {
    const AttachedToks before = getToksBefore();
    const AttachedToks after = getToksAfter();
    verify(toksBefore.runBegin() == before.runBegin() || (toksBefore.empty() && before.empty()));
    verify(toksBefore.runEnd() == before.runEnd() || (toksBefore.empty() && before.empty()));
    verify(toksAfter.runBegin() == after.runBegin() || (toksAfter.empty() && after.empty()));
    verify(toksAfter.runEnd() == after.runEnd() || (toksAfter.empty() && after.empty()));
  }

  const Tok& getTok() const { return *tok_; }
  // The runs are found from the marks the grouping left on the toks: the
  // toks before the token that lead to it, the toks after it up to the
  // next token or to one that leads to it. A run is a few toks (spaces, a
  // line break, a comment), and a token had kept two counts for them, a
  // third of what the input holds for each token beside its toks.
  AttachedToks getToksBefore() const {
    if (!tok_->hasToksBefore()) return AttachedToks(tok_, tok_);
    // The first tok of a list starts at 0 and no other does (only the end
    // tok is empty), so the walk stops there at the latest.
    const Tok* begin = tok_ - 1;
    while (begin->getPosition() != 0 && begin[-1].leadsNext()) --begin;
    return AttachedToks(begin, tok_);
  }
  AttachedToks getToksAfter() const {
    if (!tok_->hasToksAfter()) return AttachedToks(tok_ + 1, tok_ + 1);
    // The end tok is a token: the walk stops there at the latest.
    const Tok* end = tok_ + 2;
    while (!end->isToken() && !end->leadsNext()) ++end;
    return AttachedToks(tok_ + 1, end);
  }

  // The first numbered tok of toksBefore, else the token's own tok.
  const Tok& startTok() const;
  // The last numbered tok of toksAfter, else the token's own tok.
  const Tok& endTok() const;

  // "Token{tok=..., toksBefore=[...], toksAfter=[...]}".
  String toString() const;

 private:
  // The tokenizer makes a token for every real tok of a text, after it has
  // marked the toks: the checks of the public constructor had cost a third
  // of the grouping.
  friend class JavaInput;
  struct Marked {};
  Token(const Tok* tok, Marked) : tok_(tok) {}

  const Tok* tok_;
};

// A token is kept for every real tok of a text.
static_assert(sizeof(Token) == 8, "a token is its tok");

}  // namespace zd
