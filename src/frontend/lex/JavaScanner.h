// JavaScanner: the lexical analysis of Java (Java SE 25) over one source
// text, the stand-in for the compiler front end's scanner. It hands out
// tokens one at a time with arbitrary lookahead, scanning lazily, so lexical
// errors reach the Log in the order the parser meets them. Unicode escapes
// are translated for lexing, but every position is a raw UTF-16 offset into
// the original text. Comments are kept with the token they precede (the EOF
// token holds the trailing ones); a run of "///" lines is one markdown
// documentation comment. Contextual words (record, sealed, permits, var,
// yield, module, when, ...) are IDENTIFIER; "non-sealed" is IDENTIFIER SUB
// IDENTIFIER. Scanning never throws: errors become diagnostics with the
// front end's codes and English messages, and the scan goes on.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Text.h"
#include "frontend/lex/Diagnostics.h"
#include "frontend/lex/LineMap.h"
#include "frontend/lex/TokenKind.h"

namespace zd::frontend {

enum class CommentStyle : unsigned char {
  LINE,           // "// ..."
  BLOCK,          // "/* ... */"
  JAVADOC_BLOCK,  // "/** ... */", "/**/" too, as the JDK's compiler reads it
  JAVADOC_LINE,   // a run of "///" lines, one comment
};

// "LINE", "BLOCK", "JAVADOC_BLOCK", "JAVADOC_LINE".
std::string_view commentStyleName(CommentStyle style);

struct Comment {
  CommentStyle style;
  // Raw offsets: the first character and just past the last. A line
  // comment ends before its line terminator; a JAVADOC_LINE comment spans
  // its lines (and the line breaks and indentation between them) and ends
  // before the terminator of its last line.
  int pos;
  int endPos;
  // A documentation comment that holds a "@deprecated" tag at the start of
  // one of its lines.
  bool deprecated;
};

struct Token {
  // The fields are ordered so that the record packs into 24 bytes: the
  // scanner keeps one per token of the text, and a kept scan lives on
  // while a later reader of the text builds its own structures.
  //
  // Raw offsets of the first character and just past the last. EOF sits at
  // the end of the text (before a final U+001A).
  int pos;
  int endPos;
  // The token's value with Unicode escapes translated:
  // - IDENTIFIER and keywords: the name ("_" for UNDERSCORE).
  // - INTLITERAL, LONGLITERAL: the digits without underscores, without the
  //   "0x"/"0b" prefix and without the "L" suffix; an octal literal keeps
  //   its leading '0' ("017", and "0" itself has radix 8). Digits that do not
  //   fit the radix ("09", "0b12") are kept for the parser to reject.
  // - FLOATLITERAL, DOUBLELITERAL: the literal without underscores, without
  //   the "0x" prefix of a hexadecimal one (radix 16, "1.8p3"), and with its
  //   f/F/d/D suffix if it has one ("1.0f", "1e10").
  // - CHARLITERAL: the character (one UTF-16 unit) after escape processing.
  // - STRINGLITERAL: the string's value after escape processing; for a text
  //   block, after incidental white space is stripped, line terminators
  //   are normalised to "\n" and escapes are interpreted.
  // - every other kind, and tokens with lexical errors: empty, or whatever
  //   could be read.
  // A view into the source or into storage owned by the scanner; valid as
  // long as the scanner lives.
  StringView value() const { return StringView(valueData, valueLength); }
  void setValue(StringView v) {
    valueData = v.data();
    valueLength = static_cast<uint32_t>(v.size());
  }
  // The value's units and count, kept apart (no value is longer than its
  // text, whose offsets are ints) so that the record packs.
  const char16_t* valueData;
  uint32_t valueLength;
  TokenKind kind;
  // A text block ("""...""") rather than a string literal.
  bool isTextBlock;
  // The numeric radix of INTLITERAL, LONGLITERAL, FLOATLITERAL and
  // DOUBLELITERAL tokens (2, 8, 10 or 16); 0 for every other kind.
  uint8_t radix;
  // Whether comments stand between the previous token and this one
  // (JavaScanner::commentsOf gives them).
  bool hasComments() const { return commentCount != 0; }

  // How many comments stand between the previous token and this one, up to
  // kManyComments; the scanner keeps the count of a token with more aside.
  // Where they start is not kept: they are the last comments before the
  // token's position, and the scanner's list of comments is in source order.
  static constexpr uint8_t kManyComments = 255;
  uint8_t commentCount;
};

static_assert(sizeof(Token) == 24, "a token packs into 24 bytes");

class JavaScanner {
 public:
  // The text and the log must outlive the scanner. The first token is
  // scanned at once; token() is it.
  JavaScanner(StringView text, Log& log);
  ~JavaScanner();
  JavaScanner(const JavaScanner&) = delete;
  JavaScanner& operator=(const JavaScanner&) = delete;

  // The current token; token(0) is the same, token(n) the n-th after it
  // (scanned on demand; past EOF it stays EOF). References stay valid for
  // the scanner's life.
  const Token& token() const { return *current_; }
  // The parser peeks at every few tokens, mostly at tokens a kept scan
  // holds already: that answer is inline, the scan of new ones is not.
  const Token& token(int lookahead) {
    const size_t want = currentIndex_ + static_cast<size_t>(std::max(lookahead, 0));
    return want < tokens_.size() ? tokens_[want] : scanUpTo(want);
  }
  // The token before the current one (the current one itself at the start).
  const Token& prevToken() const { return *previous_; }
  // Moves to the next token; at EOF it stays there. A parse that walks a
  // kept scan moves once per token and finds every token scanned: that step
  // is inline, the scan of a new token is not.
  void nextToken() {
    previous_ = current_;
    if (current_->kind == TokenKind::EOF_) return;
    if (++currentIndex_ >= tokens_.size()) {
      scanNext();
      return;
    }
    // Within a chunk the next token is the next slot; only the first of a
    // chunk is looked up.
    current_ = TokenList::startsChunk(currentIndex_) ? &tokens_[currentIndex_] : current_ + 1;
  }

  // Every comment met so far, in source order.
  const std::vector<Comment>& comments() const { return comments_; }
  std::span<const Comment> commentsOf(const Token& token) const {
    return token.hasComments() ? commentsBefore(token) : std::span<const Comment>();
  }
  // The last documentation comment before a token, or null.
  const Comment* docComment(const Token& token) const;

  StringView text() const { return text_; }
  // The raw source characters of a token or a comment.
  StringView rawText(const Token& token) const { return text_.substr(token.pos, token.endPos - token.pos); }
  StringView rawText(const Comment& comment) const { return text_.substr(comment.pos, comment.endPos - comment.pos); }

  Log& log() const { return log_; }

  // Scans the rest of the text and returns every token from the first one
  // to EOF inclusive (the formatter's raw-token pass uses it).
  std::vector<Token> scanAll();
  // Goes back to the first token, keeping every token scanned so far, so
  // that a second reader can walk the same tokens.
  void rewind();
  // Scans the rest of the text; the current token stays where it is.
  void scanToEnd();
  // Hands fn the tokens scanned so far, in order from the first, until fn
  // answers false, without moving the current token: a reader of a whole
  // scan walks its chunks directly rather than stepping through nextToken.
  template <class Fn>
  void forEachScannedToken(Fn&& fn) const {
    tokens_.forEach(fn);
  }
  // The tokens scanned so far chunk by chunk, in order: a reader that keeps
  // its own state in registers walks them with plain loops.
  size_t scannedChunkCount() const { return tokens_.chunkCount(); }
  std::span<const Token> scannedChunk(size_t i) const { return tokens_.chunk(i); }
  // Whether EOF has been scanned.
  bool scannedToEnd() const { return tokens_.back().kind == TokenKind::EOF_; }
  // How many tokens have been scanned so far.
  size_t scannedTokenCount() const { return tokens_.size(); }
  // The i-th token scanned, of the first scannedTokenCount().
  const Token& scannedToken(size_t i) const { return tokens_[i]; }

 private:
  class Lexer;
  // A scan of an edited text is made from the scan of the text before the
  // edit (ScannedText::derive): its tokens and comments are copied and
  // moved along, and only a window around each edit is lexed anew.
  friend class ScanDerivation;
  friend class ScannedText;
  struct Unscanned {};
  // A scanner with nothing scanned yet, for a derivation to fill.
  JavaScanner(StringView text, Log& log, Unscanned);
  // Lexes on from a position where a token or the gap before one starts,
  // as a fresh lexer would there: the lexer holds no state between tokens
  // of a clean scan but where it stands.
  void lexFrom(int pos);
  // Lexes the next token of a window into the token list.
  void lexOne();
  // Keeps the lexers of another scanner alive with this one, for the
  // values its tokens view in their storage.
  void adoptValuesOf(JavaScanner& other);

  // The tokens scanned so far, in chunks of a power of two that never move,
  // so that references stay valid and indexing is a shift and a mask.
  class TokenList {
   public:
    size_t size() const { return size_; }
    Token& operator[](size_t i) { return chunks_[i >> kShift][i & (kChunk - 1)]; }
    const Token& operator[](size_t i) const { return chunks_[i >> kShift][i & (kChunk - 1)]; }
    Token& back() { return (*this)[size_ - 1]; }
    const Token& back() const { return (*this)[size_ - 1]; }
    // Whether the i-th token is the first of its chunk: any other follows
    // the one before it in memory.
    static constexpr bool startsChunk(size_t i) { return (i & (kChunk - 1)) == 0; }
    // A new last slot, for the scanner to write the next token into in
    // place; each slot is written before it is read, so the chunk is not
    // zeroed.
    Token& grow() {
      if ((size_ & (kChunk - 1)) == 0) addChunk();
      return (*this)[size_++];
    }
    // The unwritten slots of the last chunk, of a new one if it is full,
    // for the scanner to write in turn; fill(n) then adds the first n to
    // the list.
    std::span<Token> freeSlots() {
      if ((size_ & (kChunk - 1)) == 0) addChunk();
      const size_t used = size_ & (kChunk - 1);
      return std::span<Token>(chunks_.back().get() + used, kChunk - used);
    }
    void fill(size_t n) { size_ += n; }
    // Up to n new last slots, as many as the chunk they start in holds, for
    // a copy of many tokens to write with a plain loop.
    std::span<Token> growUpTo(size_t n) {
      const std::span<Token> free = freeSlots();
      const size_t got = std::min(n, free.size());
      fill(got);
      return free.first(got);
    }
    // The tokens from i to the end of the chunk i lies in.
    std::span<const Token> runFrom(size_t i) const {
      return std::span<const Token>(&(*this)[i], std::min(kChunk - (i & (kChunk - 1)), size_ - i));
    }
    size_t chunkCount() const { return (size_ + kChunk - 1) >> kShift; }
    std::span<const Token> chunk(size_t i) const {
      return std::span<const Token>(chunks_[i].get(), std::min(kChunk, size_ - (i << kShift)));
    }
    template <class Fn>
    void forEach(Fn& fn) const {
      for (size_t first = 0; first < size_; first += kChunk) {
        const Token* chunk = chunks_[first >> kShift].get();
        const size_t n = std::min(kChunk, size_ - first);
        for (size_t i = 0; i < n; ++i) {
          if (!fn(chunk[i])) return;
        }
      }
    }

   private:
    // Out of line: the step of every token keeps a small frame.
    void addChunk();

    static constexpr size_t kShift = 8;
    static constexpr size_t kChunk = size_t{1} << kShift;
    std::vector<std::unique_ptr<Token[]>> chunks_;
    size_t size_ = 0;
  };

  const Token& scanOne();
  // Scans up to the token at index want, or to EOF if that comes first, and
  // returns the last token scanned.
  const Token& scanUpTo(size_t want);
  // The comments of a token that has some, found by its position, as a
  // token does not keep where its own start.
  std::span<const Comment> commentsBefore(const Token& token) const;
  // Scans the token at currentIndex_ and makes it the current one.
  void scanNext();

  StringView text_;
  Log& log_;
  std::unique_ptr<Lexer> lexer_;
  // The lexers of the scans this one was derived from.
  std::vector<std::unique_ptr<Lexer>> adoptedLexers_;
  TokenList tokens_;
  std::vector<Comment> comments_;
  // The position and the comment count of every token with
  // Token::kManyComments comments or more, in source order.
  std::vector<std::pair<int, size_t>> manyComments_;
  // Where the comments of the last token commentsBefore answered end: a
  // guess for the next one, kept by the lookups, which are const (a scanner
  // serves one thread at a time, like the lexing that fills it).
  mutable size_t commentsCursor_ = 0;
  size_t currentIndex_ = 0;
  const Token* current_ = nullptr;
  const Token* previous_ = nullptr;
};

// One edit of a text: its units [pos, endPos) replaced by length others.
struct TextEdit {
  int pos;
  int endPos;
  int length;
};

// A scanner with the log it writes to. The formatter's tokenizer and its
// parser read the same text one after the other: the tokenizer keeps its
// scan, and when that went to the end of the text without a lexical error
// the parser walks those tokens again instead of scanning the text a second
// time. The text must outlive it.
class ScannedText {
 public:
  explicit ScannedText(StringView text) : scanner_(text, log_) {}
  ScannedText(const ScannedText&) = delete;
  ScannedText& operator=(const ScannedText&) = delete;

  // The scan of edited, the text that base's text becomes with the edits
  // made (in base's offsets, ascending, not overlapping), made from base:
  // its tokens and comments stand as they are before the first edit and
  // move along after each, and only a window around each edit, from the
  // start of the token before it until the lexer meets one of base's
  // token starts past it, is lexed anew. It gives what a fresh scan of
  // edited gives, token for token. Null where base is not complete and
  // clean, or wherever a doubt arises (a backslash where a window starts
  // or ends, a lexical error in a window): the caller scans edited afresh.
  // base is used up; edited must outlive the scan, base's text only the
  // call.
  static std::unique_ptr<ScannedText> derive(std::unique_ptr<ScannedText> base, StringView edited,
                                             std::span<const TextEdit> edits);

  JavaScanner& scanner() { return scanner_; }
  const JavaScanner& scanner() const { return scanner_; }
  const Log& log() const { return log_; }
  // Every token up to EOF is scanned and none had a lexical error: walking
  // the tokens again gives what a fresh scan would, diagnostics included.
  bool isCompleteAndClean() const { return scanner_.scannedToEnd() && !log_.hasErrors(); }
  // Complete and clean, and made of these very units (sameView): a reader
  // of the text may walk it instead of scanning the text again.
  bool isCleanScanOf(StringView text) const { return isCompleteAndClean() && sameView(scanner_.text(), text); }
  // The line map of the scanned text, made on first use: the tokenizer's
  // input and the parse that walk this scan share it.
  const std::shared_ptr<const LazyLineMap>& lineMap() {
    if (lineMap_ == nullptr) lineMap_ = std::make_shared<const LazyLineMap>(scanner_.text());
    return lineMap_;
  }

 private:
  friend class ScanDerivation;
  ScannedText(StringView text, JavaScanner::Unscanned) : scanner_(text, log_, JavaScanner::Unscanned{}) {}

  Log log_;  // before the scanner, which writes to it
  JavaScanner scanner_;
  std::shared_ptr<const LazyLineMap> lineMap_;
};

}  // namespace zd::frontend
