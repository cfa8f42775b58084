/*
 * Builds the comment text by appending to output_, from writeBeginJavadoc to writeEndJavadoc. The
 * public write methods mostly wrap a call to writeToken in whitespace requests and changes to the
 * list or footer state; whether a change comes before or after that call decides if the token's
 * own line sees it. writeToken settles the pending request against this state, wraps when the
 * token does not fit, and appends the text. writeNewline starts each new line's margin and resets
 * columnsLeft_ for it.
 */
#include "javadoc/JavadocWriter.h"

namespace zd::javadoc {
namespace {

using Type = Token::Type;

// Tokens after which the next token follows directly, with no fit test.
bool isLineOpening(Type type) {
  return type == Type::LIST_ITEM_OPEN_TAG || type == Type::PARAGRAPH_OPEN_TAG || type == Type::HEADER_OPEN_TAG;
}

}  // namespace

// Requests merge instead of adding up: a header's end and a list's start both ask for a blank
// line, and one is written.
void JavadocWriter::requestWhitespace(RequestedWhitespace requested) {
  if (requested > pendingWhitespace_) pendingWhitespace_ = requested;
}

// Must come before any token: columnsLeft_ starts at 0 and gets its first real value from
// writeNewline here.
void JavadocWriter::writeBeginJavadoc() {
  output_ += u"/**";
  writeNewline(AutoIndent::AUTO_INDENT);
}

// Writes straight to output_, so whitespace still pending after the last token is dropped.
void JavadocWriter::writeEndJavadoc() {
  output_ += u'\n';
  appendSpaces(blockIndent_ + 1);
  output_ += u"*/";
}

void JavadocWriter::writeFooterJavadocTagStart(const Token& token) {
  // A footer tag ends every list.
  innermostItemOpen_ = false;
  itemDepth_.reset();
  listDepth_.reset();
  blankLineGuardDepth_.reset();
  if (inFooterTag_) {
    // Only the tag's own line goes without the footer indentation.
    inFooterTag_ = false;
    requestNewline();
  } else {
    requestBlankLine();
  }
  writeToken(token);
  // Set after the tag is written, so that the lines after it are indented by 4 more.
  inFooterTag_ = true;
}

void JavadocWriter::writeSnippetBegin(const Token& token) {
  requestBlankLine();
  writeToken(token);
}

void JavadocWriter::writeSnippetEnd(const Token& token) {
  writeToken(token);
  requestBlankLine();
}

void JavadocWriter::writeListOpen(const Token& token) {
  requestBlankLine();
  writeToken(token);
  // The first item of a nested list must not end the outer item that holds the list.
  innermostItemOpen_ = false;
  listDepth_.increment();
  blankLineGuardDepth_.increment();
  requestNewline();
}

void JavadocWriter::writeListClose(const Token& token) {
  requestNewline();
  // Both depths drop before the tag is written, which lines it up with the opening tag.
  itemDepth_.decrementIfPositive();
  listDepth_.decrementIfPositive();
  writeToken(token);
  // The guard outlasts the tag, so a blank line asked for inside the list still shrinks to a line
  // break before it.
  blankLineGuardDepth_.decrementIfPositive();
  requestBlankLine();
}

void JavadocWriter::writeListItemOpen(const Token& token) {
  requestNewline();
  // An item ends when its next sibling opens. Lowering the depth first puts the tag at indent 2 in
  // an outermost list, with its continuation lines at 6.
  if (innermostItemOpen_) {
    innermostItemOpen_ = false;
    itemDepth_.decrementIfPositive();
  }
  writeToken(token);
  innermostItemOpen_ = true;
  itemDepth_.increment();
}

void JavadocWriter::writeHeaderOpen(const Token& token) {
  requestBlankLine();
  writeToken(token);
}

void JavadocWriter::writeHeaderClose(const Token& token) {
  writeToken(token);
  requestBlankLine();
}

void JavadocWriter::writeParagraphOpen(const Token& token) {
  // A paragraph tag before any content is dropped.
  if (!hasContent_) return;
  requestBlankLine();
  writeToken(token);
}

void JavadocWriter::writeBlockquoteOpenOrClose(const Token& token) {
  requestBlankLine();
  writeToken(token);
  requestBlankLine();
}

void JavadocWriter::writePreOpen(const Token& token) {
  requestBlankLine();
  writeToken(token);
}

void JavadocWriter::writePreClose(const Token& token) {
  writeToken(token);
  requestBlankLine();
}

void JavadocWriter::writeCodeOpen(const Token& token) { writeToken(token); }

void JavadocWriter::writeCodeClose(const Token& token) { writeToken(token); }

void JavadocWriter::writeTableOpen(const Token& token) {
  requestBlankLine();
  writeToken(token);
}

void JavadocWriter::writeTableClose(const Token& token) {
  writeToken(token);
  requestBlankLine();
}

void JavadocWriter::writeHtmlComment(const Token& token) {
  requestNewline();
  StringView value = token.value();
  size_t end = 0;
  while (end < value.size() && value[end] != '\n' && value[end] != '\r') ++end;
  writeToken(Token(Type::HTML_COMMENT, String(value.substr(0, end))));
  writeFurtherLines(value.substr(end));
  requestNewline();
}

void JavadocWriter::writeBr(const Token& token) {
  writeToken(token);
  requestNewline();
}

// Breaks the line at once and leaves any pending request to the next token.
void JavadocWriter::writeLineBreakNoAutoIndent() { writeNewline(AutoIndent::NO_AUTO_INDENT); }

void JavadocWriter::writeLiteral(const Token& token) { writeToken(token); }

void JavadocWriter::writeToken(const Token& token) {
  // A tag whose attributes span lines: its first line is the token, its
  // further lines each get a margin, so that no line of the comment lacks one.
  size_t lineEnd = token.value().find_first_of(u"\n\r");
  if (lineEnd != String::npos) {
    writeToken(Token(token.type(), token.value().substr(0, lineEnd)));
    writeFurtherLines(StringView(token.value()).substr(lineEnd));
    // writeNewline has marked the line fresh, but it now holds text; left fresh, it would swallow
    // the next space and skip the fit test.
    if (!isLineOpening(token.type())) freshLine_ = false;
    return;
  }

  if (!hasContent_) pendingWhitespace_ = RequestedWhitespace::NONE;
  // Inside lists and footer tags a blank line weakens to a line break; a forced one passes.
  if (pendingWhitespace_ == RequestedWhitespace::BLANK_LINE && (blankLineGuardDepth_.isPositive() || inFooterTag_)) {
    pendingWhitespace_ = RequestedWhitespace::NEWLINE;
  }
  if (pendingWhitespace_ == RequestedWhitespace::BLANK_LINE ||
      pendingWhitespace_ == RequestedWhitespace::FORCED_BLANK_LINE) {
    writeBlankLine();
    pendingWhitespace_ = RequestedWhitespace::NONE;
  } else if (pendingWhitespace_ == RequestedWhitespace::NEWLINE) {
    writeNewline(AutoIndent::AUTO_INDENT);
    pendingWhitespace_ = RequestedWhitespace::NONE;
  }
  bool space = pendingWhitespace_ == RequestedWhitespace::WHITESPACE;
  // The space counts too: with 5 columns left, a 5-unit token fits alone but wraps after a space.
  // On a fresh line a token is written even if too long, since wrapping would gain nothing.
  if (!freshLine_ && token.length() + (space ? 1 : 0) > columnsLeft_) {
    writeNewline(AutoIndent::AUTO_INDENT);
  }
  if (!freshLine_ && space) {
    output_ += u' ';
    columnsLeft_ -= 1;
  }
  output_ += token.value();
  if (!isLineOpening(token.type())) freshLine_ = false;
  columnsLeft_ -= token.length();
  pendingWhitespace_ = RequestedWhitespace::NONE;
  hasContent_ = true;
}

// lines begins with a line break; each line after it is written after a bare
// margin, unfilled and with its own leading spaces.
void JavadocWriter::writeFurtherLines(StringView lines) {
  size_t i = 0;
  while (i < lines.size()) {
    // Skip one line break: "\r\n", "\r" or "\n".
    if (lines[i] == '\r' && i + 1 < lines.size() && lines[i + 1] == '\n') ++i;
    ++i;
    if (i >= lines.size()) break;  // a break at the very end opens no line
    size_t end = i;
    while (end < lines.size() && lines[end] != '\n' && lines[end] != '\r') ++end;
    writeNewline(AutoIndent::NO_AUTO_INDENT);
    StringView line = lines.substr(i, end - i);
    output_ += line;
    // Keeps the count right for a token that follows on this line; it may go negative, which makes
    // that token wrap.
    columnsLeft_ -= static_cast<int>(line.size());
    i = end;
  }
}

// The empty line ends in a bare "*", without the space writeNewline puts after it.
void JavadocWriter::writeBlankLine() {
  output_ += u'\n';
  appendSpaces(blockIndent_ + 1);
  output_ += u'*';
  writeNewline(AutoIndent::AUTO_INDENT);
}

void JavadocWriter::writeNewline(AutoIndent autoIndent) {
  output_ += u'\n';
  appendSpaces(blockIndent_ + 1);
  output_ += u"* ";
  // The 3 are the space before "*", the "*" and the space after it: block indent 2 and maximum 100
  // leave 95 columns.
  columnsLeft_ = maxLineLength_ - blockIndent_ - 3;
  if (autoIndent == AutoIndent::AUTO_INDENT) {
    int indent = innerIndent();
    appendSpaces(indent);
    columnsLeft_ -= indent;
  }
  freshLine_ = true;
}

// One open list with an open item gives 2 + 4 = 6; a second list inside that item puts its tags at
// 8.
int JavadocWriter::innerIndent() const {
  return 4 * itemDepth_.value() + 2 * listDepth_.value() + (inFooterTag_ ? 4 : 0);
}

void JavadocWriter::appendSpaces(int count) {
  // A negative count would turn into a huge size_t in the cast.
  if (count > 0) output_.append(static_cast<size_t>(count), u' ');
}

}  // namespace zd::javadoc
