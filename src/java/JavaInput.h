// JavaInput: the lexical view of one Java source text. The tokenizer
// (buildToks) cuts the text into toks: real tokens, comments, runs of spaces
// and single line breaks, each with its position, column and number, and
// rejects Unicode escapes outside literal and comment bodies; a line comment
// that continues a trailing line comment in the same column merges into it.
// The toks are then grouped into Tokens (a real tok with the comments, spaces
// and line breaks attached before and after it), and the input keeps the
// look-ups the formatter needs: token index to Token, character position to
// Token and to column, line and column numbers, and character ranges to
// token ranges.
#pragma once

#include <memory>
#include <vector>

#include "base/FormatterException.h"
#include "base/RangeSet.h"
#include "frontend/lex/LineMap.h"
#include "java/JavacTokens.h"
#include "layout/io/Input.h"

namespace zd {

class JavaInput final : public Input {
 public:
  // Tokenizes the text; a FormatterException of the tokenizer passes
  // through.
  explicit JavaInput(String text);
  // The same over a shared text, which the input keeps instead of copying
  // it; the parse of the input can keep it too (sharedText).
  explicit JavaInput(std::shared_ptr<const String> text);
  // The same, walking a scan made of this very text (the same units at the
  // same place) when it is complete and clean, instead of scanning the text
  // again; any other scan is dropped. The input keeps the scan (takeScan).
  JavaInput(std::shared_ptr<const String> text, std::unique_ptr<frontend::ScannedText> scan);
  JavaInput(const JavaInput&) = delete;
  JavaInput& operator=(const JavaInput&) = delete;
  JavaInput(JavaInput&&) = delete;

  // The tokenizer: the toks of text up to its end or to the first token of a
  // stop kind, ending with the end tok. A text with a lexical error gives
  // the end tok alone (the parse reports the error). The toks view the
  // text, which must outlive them; a temporary text is refused.
  static std::vector<Tok> buildToks(StringView text, TokenKindSet stopTokens = {});
  static std::vector<Tok> buildToks(String&& text, TokenKindSet stopTokens = {}) = delete;
  template <size_t N>
  static std::vector<Tok> buildToks(const char16_t (&text)[N], TokenKindSet stopTokens = {}) {
    return buildToks(StringView(text, N - 1), stopTokens);
  }
  // The same toks cut by the tokenizer's general steps alone, without the
  // shortcuts it takes for the common ones: for tests that compare the two.
  static std::vector<Tok> buildToksTheGeneralWay(StringView text, TokenKindSet stopTokens = {});
  // A slash-star comment that names the argument after it: «/* name= */».
  static bool isParamComment(const Tok& tok);

  // Checks that a character, string or text-block literal has no Unicode
  // escape in its delimiters or line terminators.
  static void checkLiteral(StringView text, int position, frontend::TokenKind kind, StringView literal);
  static int indexOfUnicodeLineTerminatorEscape(StringView s);
  static bool isUnicodeLineTerminatorEscape(StringView s, int i);
  // The index of the first identifier-ignorable code point, or -1.
  static int indexOfIgnorable(StringView s);
  static bool isSpaces(const Tok& tok);
  // The FormatterException for a position of the text (1-based line and
  // column, a tab counting one).
  static FormatterException error(StringView text, int position, String message);

  const String& getText() const override { return text_; }
  const std::shared_ptr<const String>& sharedText() const { return sharedText_; }
  const std::vector<Token>& getTokens() const override { return tokens_; }
  int getkN() const override { return kN_; }
  // The Token holding tok index k; an IndexError outside 0..kN.
  const Token& getToken(int k) const override;
  // The two maps are built on first request; tokenAt and columnAt answer
  // the same questions without them.
  const RangeMap<const Token*>& getPositionTokenMap() const override;
  const std::unordered_map<int, int>& getPositionToColumnMap() const override;
  // The Token whose span covers a position, or null.
  const Token* tokenAt(int position) const override;
  // The column of the tok that starts at a position, or -1.
  int columnAt(int position) const override;
  // The 0-based column of a tok of this input: the units between the start
  // of its line and the tok. No tok starts inside a "\r\n", so the line
  // starts are those the tokenizer cuts at; no tok keeps its column, which
  // only a few look-ups ask for.
  int columnOf(const Tok& tok) const { return lineMap_->getColumnNumber(tok.getPosition()) - 1; }
  const std::vector<Tok>& getToks() const { return toks_; }
  // 1-based line and column (a tab counts one column) of a position.
  int getLineNumber(int position) const override { return lineMap_->getLineNumber(position); }
  int getColumnNumber(int position) const override { return lineMap_->getColumnNumber(position); }
  StringView getLineSeparator() const override;
  // The lines as Newlines::lines cuts the text, each with its break, no
  // empty line after a final break: found from the line map's starts, which
  // the input keeps anyway, instead of kept as views.
  int getLineCount() const override { return lineCount_; }
  Range getRanges(int i) const override {
    if (i < 0 || static_cast<size_t>(i) >= lineRanges_.size()) return EMPTY_RANGE;
    return lineRanges_[i].range();
  }
  int getRangeCount() const override { return static_cast<int>(lineRanges_.size()); }
  // The end of getRanges(i), -1 for a line without a token: what the
  // output writer asks of every line, without making a Range.
  int lineTokensEnd(int i) const {
    return i < 0 || static_cast<size_t>(i) >= lineRanges_.size() ? -1 : lineRanges_[i].end;
  }
  StringView getLine(int i) const override;

  // The scan the tokenizer made of the whole text, when it had no lexical
  // error, for the parse of the same text to walk again (ScannedText); null
  // once taken. It views the input's text.
  std::unique_ptr<frontend::ScannedText> takeScan() { return std::move(scan_); }

  // The parsed compilation unit, set by the pipeline after a good parse;
  // held opaquely here.
  void setCompilationUnit(const void* unit) { compilationUnit_ = unit; }
  const void* getCompilationUnit() const { return compilationUnit_; }

  // The closed-open range of token indexes whose spans share a character
  // with [offset, offset + length); a length of 0 counts as 1, a negative
  // length selects nothing. A range outside the text is a
  // FormatterException.
  Range characterRangeToTokenRange(int offset, int length) const;
  RangeSet characterRangesToTokenRanges(const std::vector<Range>& characterRanges) const;

  // "JavaInput{tokens=[...], super=InputOutput{...}}".
  String toString() const;

 private:
  // The last tok that starts at or before a position (of 0 to the text's
  // length), by its index in toks_, and the block of the position.
  // The characters of a token and of the toks attached to it, its span, run
  // from its first numbered tok to the last unit of its last; spaces and line
  // breaks between two numbered toks lie in a span when both are one token's.
  struct Located {
    size_t tok;
    size_t block;
  };
  Located locate(int position) const;
  // The number of the last numbered tok before the located one, -1 when none.
  int numberedBefore(const Located& at) const;
  // The Token holding the numbered tok k (0 to kN): a search among a few
  // tokens, where a table from number to token had cost 4 bytes a tok.
  const Token& tokenOf(int k) const;

  // The checks of one gap of white space at a position of the text; a
  // FormatterException when it fails one.
  static void checkWhitespace(StringView text, int position, StringView gap);
  // The line breaks a cut of a whole text meets, for its per-line token
  // ranges: the number the next numbered tok gets at each line-break tok,
  // in order, and each numbered tok that can hold breaks (a comment, or a
  // literal cut by the general steps: a plain string literal holds none),
  // in order.
  struct CutBreaks {
    struct Spanning {
      int k;
      int position;
      int length;
    };
    std::vector<int> nextNumbers;
    std::vector<Spanning> spanning;
  };
  // buildToks with the scan it reads and room for expectedToks toks (0: a
  // guess from the scan), noting the breaks when asked to.
  static std::vector<Tok> buildToks(StringView text, TokenKindSet stopTokens, frontend::ScannedText& scan,
                                    size_t expectedToks, CutBreaks* breaks);
  // The tokenizer's state for the toks it does not cut at once.
  struct TokCut;
  // buildToks, with the general steps alone or not.
  template <bool kGeneralOnly>
  static std::vector<Tok> cutToks(StringView text, TokenKindSet stopTokens, frontend::ScannedText& scan,
                                  size_t expectedToks, CutBreaks* breaks);
  // The toks buildToks makes of the whole text at most (three more for each
  // line a trailing comment merges), from the scan, which it completes
  // without moving its current token. The toks live through the whole task,
  // and a reserve from the text's length had been two and a half times what
  // a file needs (doubled on a dense file), 6 to 10 bytes a unit of text at
  // the task's peak. The count of real toks, one token each, comes with it
  // (a merge joins comments alone).
  struct TokCounts {
    size_t toks;
    size_t tokens;
  };
  TokCounts countToks(frontend::JavaScanner& scanner) const;
  // Groups the toks as buildToks cuts them (white space cut at line breaks)
  // into Tokens (a real tok with the runs of toks attached before and after
  // it), tokenCount of them.
  void buildTokens(size_t tokenCount);
  // buildToks over the whole text, walking scan when given (complete and
  // clean, of this text); also sets kN, the per-line token ranges and the
  // kept scan, and gives the count of tokens.
  std::vector<Tok> buildToksOfText(StringView text, std::unique_ptr<frontend::ScannedText> scan, size_t& tokenCount);
  // The per-line token ranges that computeRanges finds, from the breaks the
  // cut noted; kN_ is set.
  void computeLineRanges(const CutBreaks& breaks);
  void setLineRange(int line, int first, int end);
  std::vector<LineRange> lineRanges_;

  std::shared_ptr<const String> sharedText_;
  const String& text_;  // *sharedText_, never null
  mutable StringView lineSeparator_;
  // Made by the scan the input walks, and shared with the parse that walks
  // it after the input; lineMap_ is its map.
  std::shared_ptr<const frontend::LazyLineMap> sharedLineMap_;
  const frontend::LineMap* lineMap_ = nullptr;   // reads text_
  std::unique_ptr<frontend::ScannedText> scan_;  // reads text_
  std::vector<Tok> toks_;
  std::vector<Token> tokens_;
  // For each block of 2^kBlockShift positions, the tok its start lies in
  // and the number of the last numbered tok before that one: locate searches
  // the few toks of one block instead of all of them. The spans are found
  // from the toks rather than kept, 8 bytes a token.
  static constexpr int kBlockShift = 8;
  struct Block {
    uint32_t firstTok;
    int numberedBefore;
  };
  std::vector<Block> blocks_;
  // For each block of 2^kNumberBlockShift tok numbers, the first token
  // whose tok is numbered in it or later: tokenOf searches between two.
  static constexpr int kNumberBlockShift = 4;
  std::vector<uint32_t> numberBlocks_;
  mutable std::unique_ptr<RangeMap<const Token*>> positionTokenMap_;
  mutable std::unique_ptr<std::unordered_map<int, int>> positionToColumnMap_;
  const void* compilationUnit_ = nullptr;
  int kN_ = 0;
  int lineCount_ = 0;
};

}  // namespace zd
