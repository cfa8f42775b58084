// StringWrapper::Reflower: one pass of string reflow over one text. It
// parses the text once, with constant string folding off so that every
// literal of a "+" expression is a node of its own, and holds what the three
// jobs read: the text, its line separator, the compilation unit and its line
// map. The jobs write into one map of edits in a fixed order: text blocks
// are re-indented, over-long literals are split into concatenations (with
// the end-of-line markers of their lines spread over the new lines), and
// runs of adjacent literals on one line are joined. Later edits take over
// overlapping parts of earlier ones; joining leaves alone every run that an
// earlier job has touched.
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "base/Text.h"
#include "format/reflow/StringWrapperSource.h"
#include "frontend/parse/JavaParser.h"
#include "frontend/tree/TreePath.h"

namespace zd::StringWrapper {

class Reflower {
 public:
  // One long literal's chain: its literals, where it stands, and its lines
  // as reflowed without end-of-line markers.
  struct Chain {
    std::vector<frontend::LiteralTree*> flat;
    // The chain begins its "+" expression, or is no operand of one.
    bool firstInChain = false;
    int start = 0;    // the first literal's opening quote
    int end = 0;      // just after the last literal's closing quote
    int lineEnd = 0;  // the first line break at or after end, or the text's end
    int startColumn = 0;
    // The column where the outermost tree that begins on the chain's line
    // begins.
    int firstLineColumn = 0;
    std::vector<String> plain;

    friend bool operator==(const Chain&, const Chain&) = default;
  };

  // The end-of-line markers of a chain's line, sorted by the literal they
  // name, and the marker texts for the lines of the chain once split.
  class LineMarkers {
   public:
    LineMarkers(std::vector<String> before, int beforeOnFirstLine, bool chainMarked, std::vector<int> after,
                std::vector<String> unmatched, String code)
        : before_(std::move(before)),
          beforeOnFirstLine_(beforeOnFirstLine),
          chainMarked_(chainMarked),
          after_(std::move(after)),
          unmatched_(std::move(unmatched)),
          code_(std::move(code)) {}

    // Markers of literals before the chain on its last line, as they stood.
    const std::vector<String>& before() const { return before_; }
    // How many literals start on the chain's first line before it.
    int beforeOnFirstLine() const { return beforeOnFirstLine_; }
    // Some marker named a literal of the chain.
    bool chainMarked() const { return chainMarked_; }
    // For markers of literals after the chain: their place counted from the
    // chain's last literal (1 for the next one).
    const std::vector<int>& after() const { return after_; }
    // Markers whose number names no literal of the line.
    const std::vector<String>& unmatched() const { return unmatched_; }
    // The text between the chain's end and the comment.
    const String& code() const { return code_; }

    // What follows the closing quote of the first line of the split chain.
    String firstLine() const;
    // What follows the closing quote of every further line but the last.
    String otherLines() const;
    // What follows the closing quote of the last line, up to the line break,
    // for a chain reflowed into the given number of lines.
    String tail(int lines) const;

    friend bool operator==(const LineMarkers&, const LineMarkers&) = default;

   private:
    std::vector<String> before_;
    int beforeOnFirstLine_;
    bool chainMarked_;
    std::vector<int> after_;
    std::vector<String> unmatched_;
    String code_;
  };

  // Parses the text (folding off); throws FormatterException when it does
  // not parse.
  // The parse comes from parses when given. The text must outlive the
  // reflower, which views it.
  Reflower(int columnLimit, int indentWidth, StringView text, ParseCache* parses = nullptr);
  // The same over a shared text, which the cache's parse may keep; the
  // parse walks the scan of the text when one is given.
  Reflower(int columnLimit, int indentWidth, const std::shared_ptr<const String>& text, ParseCache* parses,
           std::unique_ptr<frontend::ScannedText> scan = nullptr);

  // The edits of the three jobs, in their order.
  ReflowEdits getReflowReplacements() const;

  // Text blocks.
  void indentTextBlocks(ReflowEdits& replacements, const std::vector<frontend::TreePathPtr>& textBlocks) const;
  // The indentation of the text blocks that are arguments of a call or
  // operands of a concatenation, by literal.
  std::unordered_map<const frontend::Tree*, String> computeCustomTextBlocksIndent(
      const std::vector<frontend::TreePathPtr>& textBlocks) const;
  String computePrefixIndentation(const frontend::Tree* anchor, const std::vector<frontend::ExpressionTree*>& items,
                                  bool fromStartLine) const;

  // Long literals.
  void wrapLongStrings(ReflowEdits& replacements, const std::vector<frontend::TreePathPtr>& longLiterals,
                       const std::vector<frontend::LiteralTree*>& allLiterals) const;
  std::optional<LineMarkers> lineMarkers(const std::vector<Chain>& chains, const Chain& chain,
                                         const std::vector<frontend::LiteralTree*>& allLiterals) const;
  // The literals that start on a 1-based line, by start position.
  std::vector<frontend::LiteralTree*> literalsOnLine(const std::vector<frontend::LiteralTree*>& literals,
                                                     int line) const;

  // The literals and the chains of one splitting job by line, so that the
  // markers of every chain are found without walking all of them again.
  class LineIndex {
   public:
    LineIndex(const Reflower& reflower, const std::vector<Chain>& chains,
              const std::vector<frontend::LiteralTree*>& allLiterals);
    // The same where it is known which chains their reflowed form changes
    // (changes[k] for chains[k]).
    LineIndex(const Reflower& reflower, const std::vector<Chain>& chains,
              const std::vector<frontend::LiteralTree*>& allLiterals, const std::vector<bool>& changes);
    // The literals that start on the line, by start position.
    std::vector<frontend::LiteralTree*> literalsOnLine(int line) const;
    // Some chain other than the one starting at start ends on the line and
    // is rewritten.
    bool otherChainChanges(int line, int start) const;

   private:
    const Reflower& reflower_;
    std::vector<frontend::LiteralTree*> literals_;                             // by start position
    std::unordered_map<int, std::vector<std::pair<int, bool>>> chainsByLine_;  // (start, changes)
  };
  std::optional<LineMarkers> lineMarkers(const LineIndex& index, const Chain& chain) const;
  // The edit that splits one chain, if it changes anything; plain is the
  // chain's lines joined without markers.
  std::optional<std::pair<Range, String>> chainEdit(const LineIndex& index, const Chain& chain, String plain) const;
  // Whether the chain's lines joined without markers differ from its text.
  bool changesText(const Chain& chain, StringView plain) const {
    return !sameText(plain, text_.substr(chain.start, chain.end - chain.start));
  }

  // Adjacent literals, among the operands of the outermost "+" expressions
  // whose literals the front end folds, in the order of the tree's walk.
  void joinAdjacentLiterals(ReflowEdits& replacements, const std::vector<frontend::BinaryTree*>& concatenations) const;

  // The chain's lines as a concatenation, continuation lines indented from
  // the chain's first line, or aligned under the chain when it follows
  // another operand.
  String join(const Chain& chain, const std::vector<String>& lines, StringView firstLineSuffix,
              StringView otherLinesSuffix) const;
  // The column at which join puts the "+ " of continuation lines.
  int continuationColumn(const Chain& chain) const;

  // The path's leaf starts on the line where its parent starts.
  static bool onSameLineAsParent(const frontend::LineMap& lineMap, const frontend::TreePath& path);
  // The index of the first "//" outside quotes, or -1.
  static int lineCommentStart(StringView text);

  int columnLimit() const { return columnLimit_; }
  int indentWidth() const { return indentWidth_; }
  StringView text() const { return text_; }
  StringView lineSeparator() const { return separator_; }
  frontend::CompilationUnitTree* unit() const { return parsed_->getCompilationUnit(); }
  const frontend::LineMap& lineMap() const { return parsed_->getLineMap(); }

 private:
  class LongStringsAndTextBlockScanner;
  class Joiner;

  // The 0-based column of a position, a tab counting as one.
  int column(int position) const { return lineMap().getColumnNumber(position) - 1; }
  int lineOf(int position) const { return lineMap().getLineNumber(position); }
  // The first line break at or after the position, or the text's end.
  int lineEndFrom(int position) const;
  // How many white space characters begin the line that holds the position.
  int leadingWhitespace(int position) const;

  int columnLimit_;
  int indentWidth_;
  StringView text_;
  StringView separator_;
  std::shared_ptr<const frontend::ParseResult> parsed_;
};

}  // namespace zd::StringWrapper
