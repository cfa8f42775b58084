// JavadocWriter: writes the text of one documentation comment from the
// formatter's stream of write operations, one per token. "/**" stands alone on
// the first line and "*/" on the last; every line between opens with the
// margin; running text is filled up to the maximum line length; block
// elements are separated by line breaks or blank lines; list items and the
// continuation lines of footer tags are indented. The writer never looks
// ahead: whitespace between tokens is only requested, the strongest request
// wins, and it is carried out when the next token is written.
#pragma once

#include "base/Text.h"
#include "javadoc/NestingCounter.h"
#include "javadoc/Token.h"

namespace zd::javadoc {

class JavadocWriter {
 public:
  enum class AutoIndent { AUTO_INDENT, NO_AUTO_INDENT };
  // From weakest to strongest; merging keeps the stronger.
  enum class RequestedWhitespace { NONE, WHITESPACE, NEWLINE, BLANK_LINE, FORCED_BLANK_LINE };

  JavadocWriter(int blockIndent, int maxLineLength) : blockIndent_(blockIndent), maxLineLength_(maxLineLength) {}

  void requestWhitespace() { requestWhitespace(RequestedWhitespace::WHITESPACE); }
  void requestForcedBlankLine() { requestWhitespace(RequestedWhitespace::FORCED_BLANK_LINE); }
  void requestBlankLine() { requestWhitespace(RequestedWhitespace::BLANK_LINE); }
  void requestNewline() { requestWhitespace(RequestedWhitespace::NEWLINE); }

  void writeBeginJavadoc();
  void writeEndJavadoc();
  void writeFooterJavadocTagStart(const Token& token);
  void writeSnippetBegin(const Token& token);
  void writeSnippetEnd(const Token& token);
  void writeListOpen(const Token& token);
  void writeListClose(const Token& token);
  void writeListItemOpen(const Token& token);
  void writeHeaderOpen(const Token& token);
  void writeHeaderClose(const Token& token);
  void writeParagraphOpen(const Token& token);
  void writeBlockquoteOpenOrClose(const Token& token);
  void writePreOpen(const Token& token);
  void writePreClose(const Token& token);
  void writeCodeOpen(const Token& token);
  void writeCodeClose(const Token& token);
  void writeTableOpen(const Token& token);
  void writeTableClose(const Token& token);
  void writeHtmlComment(const Token& token);
  void writeBr(const Token& token);
  void writeLineBreakNoAutoIndent();
  void writeLiteral(const Token& token);

  const String& toString() const { return output_; }

 private:
  void requestWhitespace(RequestedWhitespace requested);
  void writeToken(const Token& token);
  void writeBlankLine();
  void writeNewline(AutoIndent autoIndent);
  // The further lines of a token that spans lines, each after a margin.
  void writeFurtherLines(StringView lines);
  int innerIndent() const;
  void appendSpaces(int count);

  String output_;
  const int blockIndent_;
  const int maxLineLength_;
  RequestedWhitespace pendingWhitespace_ = RequestedWhitespace::NONE;
  int columnsLeft_ = 0;
  bool freshLine_ = false;
  bool hasContent_ = false;
  bool inFooterTag_ = false;
  bool innermostItemOpen_ = false;
  NestingCounter itemDepth_;
  NestingCounter listDepth_;
  NestingCounter blankLineGuardDepth_;
};

}  // namespace zd::javadoc
