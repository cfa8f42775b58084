// JavaOutput: the output writer. Once the search has chosen the final
// layout state, the document writes itself here text by text, and the
// writer turns that stream into output lines: line breaks before the first
// visible character are swallowed, trailing spaces never reach a line, and
// runs of pending line breaks collapse. It decides blank lines late, from
// the blank-line wishes asked with the final state and from the blank lines
// of the input; it records, per output line, the range of input token
// indexes written on it; and it moves end-of-line "//$NON-NLS-" markers to
// the line where their string literal landed, renumbering them.
//
// After flush() it answers the replacements for requested token ranges:
// each range is widened to the partial-format regions that hold its first
// and its last token and then to whole output lines; a range that starts or
// ends outside every region gives none, and ranges that meet after widening
// merge into one replacement.
//
// One writer serves one layout pass of one task, on one thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/RangeSet.h"
#include "java/JavaOutputText.h"
#include "java/Replacement.h"
#include "layout/io/Input.h"
#include "layout/ops/InputMetadata.h"

namespace zd {

class JavaInput;

class JavaOutput final : public Output {
 public:
  JavaOutput(const JavaInput& input, InputMetadata metadata);

  // One text of the document, standing for the closed-open range of input
  // token indexes (empty for breaks, spaces and generated text).
  void append(const doc::State& state, StringView text, const Range& range) override;
  // A comment made only of markers; literals holds, per marker, the token
  // index of its string literal or -1. Markers whose literal was written
  // on an earlier line move there.
  void appendNonNlsMarkers(const doc::State& state, StringView text, const Range& range,
                           std::span<const int> literals) override;
  // Spaces in front of the next visible character; a negative count fails.
  void indent(int spaces) override;
  // Closes the last line and freezes the lines; called once, after writing.
  void flush();

  // Keeps where the comments of these tok indexes (ascending) are written,
  // for their texts to be read once flushed; called before writing.
  void watchComments(std::vector<int> toks);
  // Hands found the text, as written, of each watched comment written whole
  // at the start of an output line (after blanks alone), in the order of
  // their toks, until it answers true; whether it did. Those written after
  // other text on their line are left out.
  bool findWatchedComment(const std::function<bool(StringView)>& found) const;

  // The lines, once flushed (none before), each without its break: views
  // into the written text, cut at the line ends the writer keeps anyway
  // rather than kept as views of their own.
  int getLineCount() const override { return flushed_ ? static_cast<int>(lineEnds_.size()) : 0; }
  StringView getLine(int i) const override;
  // Output line i's range of input token indexes; EMPTY_RANGE outside the
  // recorded lines.
  Range getRanges(int i) const override {
    return i < 0 || static_cast<size_t>(i) >= lineRanges_.size() ? EMPTY_RANGE : lineRanges_[i].range();
  }
  int getRangeCount() const override { return static_cast<int>(lineRanges_.size()); }

  // The replacements for the given token ranges, ascending by position.
  std::vector<Replacement> getFormatReplacements(const RangeSet& tokenRanges) const;
  // The toks whose output lines those replacements are made of: each token
  // range widened as getFormatReplacements widens it, from the first tok of
  // its first token to the last tok of its last. Known before the layout,
  // which may then leave out what lies away from them (doc::RangedLayout).
  static RangeSet keptToks(const JavaInput& input, const RangeSet& partialFormatRanges, const RangeSet& tokenRanges);
  RangeSet keptToks(const RangeSet& tokenRanges) const {
    return keptToks(javaInput_, inputMetadata_.partialFormatRanges(), tokenRanges);
  }

  // The first and the last numbered tok of a token (its leading and
  // trailing comments included).
  static const Tok& startTok(const Token& token) { return token.startTok(); }
  static const Tok& endTok(const Token& token) { return token.endTok(); }

  // "JavaOutput{iLine=..., lastK=..., spacesPending=..., newlinesPending=...,
  // inputMetadata=..., super=JavaOutput{super=InputOutput{...}}}".
  String toString() const;

 private:
  // A space or a tab in front of the next visible character.
  void pendBlank(char16_t c) {
    if (c == u' ' && blanksPending_.empty()) {
      ++spacesPending_;
    } else {
      pendTabOrLaterBlank(c);
    }
  }
  void pendTabOrLaterBlank(char16_t c);
  // Writes the pending blanks and forgets them.
  void writeBlanks() {
    if (!blanksPending_.empty()) {
      text_.append(blanksPending_);
    } else if (spacesPending_ > 0) {
      text_.appendSpaces(spacesPending_);
    }
    clearBlanks();
  }
  void clearBlanks() {
    spacesPending_ = 0;
    blanksPending_.clear();
  }
  // The blank-line decision before a text with a non-empty range.
  void wishBlankLine(const doc::State& state, StringView text, const Range& range);
  // Where line j starts: after the separator that ends line j - 1.
  size_t lineStart(size_t j) const { return j == 0 ? 0 : lineEnds_[j - 1] + lineSeparator_.size(); }
  size_t currentLineStart() const { return lineStart(lineEnds_.size()); }
  // Finished line j, which must be one.
  StringView line(size_t j) const {
    const size_t start = lineStart(j);
    return StringView(text_.view().data() + start, lineEnds_[j] - start);
  }
  // Appends text to the finished output line j.
  void appendToLine(int j, StringView text);
  // Adds the range to the ranges of output line j.
  void recordRange(int j, const Range& range);
  // The last line at or before line, going up, whose range holds token k; -1
  // when none does.
  int outputLineOf(int k, int line) const;
  // The position, from 1, of literal k among the string literals written on
  // output line j up to it.
  int stringLiteralsOnOutputLine(int j, int k) const;
  // For some token indexes, the closed-open range of output lines each was
  // written on, as makeKToIJ gives them; a replacement needs them only for
  // the ends of its ranges.
  class TokenLines {
   public:
    TokenLines(const std::vector<LineRange>& lineRanges, int kN, std::vector<int> tokens);
    // The lines of token k, which must be one of the tokens asked for and
    // written; NullValueError otherwise.
    const Range& of(int k) const;

   private:
    // Ascending, without repeats; lines_[i] belongs to tokens_[i].
    std::vector<int> tokens_;
    std::vector<Range> lines_;
  };
  // The closed-open token range from the start of the region holding the
  // range's first token to the end of the one holding its last; empty when
  // either lies in no region.
  static Range expandToBreakableRegions(const RangeSet& regions, const Range& range);
  // The requested token ranges expanded so, the empty ones left out.
  static RangeSet widened(const RangeSet& regions, const RangeSet& tokenRanges, int kN);

  const JavaInput& javaInput_;
  const String lineSeparator_;
  // The same, as the bytes the text holds it in while it is ASCII.
  const std::string separatorBytes_;
  const InputMetadata inputMetadata_;
  const int kN_;
  // The lines written so far, each finished one followed by the line
  // separator, the line being written last: the lines from one to another
  // are then one run of the text, as a replacement holds them. Line j ends
  // at lineEnds_[j] and starts after the separator that follows line j - 1.
  // A text's positions are ints, so four bytes hold an end.
  JavaOutputText text_;
  std::vector<uint32_t> lineEnds_;
  // Per output line, the range of input token indexes written on it, and
  // after flush one more line for the end token.
  std::vector<LineRange> lineRanges_;
  bool flushed_ = false;
  // The blanks pending: a count while they are spaces only (nearly always:
  // indents and the spaces between tokens), the blanks themselves once a tab
  // is among them.
  size_t spacesPending_ = 0;
  String blanksPending_;
  int newlinesPending_ = 0;
  int iLine_ = 0;
  int lastK_ = -1;
  // Where the last blank-line wish was looked up.
  size_t wishCursor_ = 0;
  // The watched comment toks, and where in the text each was written: a
  // closed-open span, empty while it is not (or not at a line's start). The
  // writer meets toks in order: a cursor finds each.
  struct Span {
    uint32_t start = 0;
    uint32_t end = 0;
  };
  std::vector<int> watched_;
  std::vector<Span> watchedSpans_;
  size_t watchCursor_ = 0;
  // Notes where a text of range was written, when it is a watched comment
  // that starts at start (SIZE_MAX when nothing of it was written).
  void noteWatched(const Range& range, size_t start);
};

}  // namespace zd
