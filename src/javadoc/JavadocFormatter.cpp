#include "javadoc/JavadocFormatter.h"

#include <optional>

#include "base/Chars.h"
#include "base/Errors.h"
#include "javadoc/JavadocLexer.h"
#include "javadoc/JavadocWriter.h"

namespace zd::javadoc {
namespace {

using Type = Token::Type;

const Token& canonicalBrToken() {
  static const Token token(Type::BR_TAG, u"<br>");
  return token;
}

const Token& canonicalPToken() {
  static const Token token(Type::PARAGRAPH_OPEN_TAG, u"<p>");
  return token;
}

// The whole text is <\w+\s*/?\s*>: a tag without attributes, such as "<P>",
// "<br/>" or "<br />".
bool isPlainTag(StringView text) {
  if (text.empty() || text[0] != '<') return false;
  size_t i = 1;
  while (i < text.size() && chars::isRegexWord(text[i])) ++i;
  if (i == 1) return false;
  while (i < text.size() && chars::isRegexSpace(text[i])) ++i;
  if (i < text.size() && text[i] == '/') ++i;
  while (i < text.size() && chars::isRegexSpace(text[i])) ++i;
  return i + 1 == text.size() && text[i] == '>';
}

// The whole text is </\w+\s*>: a closing tag that holds nothing but its name.
// The closing-tag patterns read up to the next ">", which may stand lines
// further on, past text that belongs to the comment.
bool isPlainCloseTag(StringView text) {
  if (!text.starts_with(u"</")) return false;
  size_t i = 2;
  while (i < text.size() && chars::isRegexWord(text[i])) ++i;
  if (i == 2) return false;
  while (i < text.size() && chars::isRegexSpace(text[i])) ++i;
  return i + 1 == text.size() && text[i] == '>';
}

const Token& standardize(const Token& token, const Token& canonical) {
  return isPlainTag(token.value()) ? canonical : token;
}

bool isLineTerminator(char16_t c) { return c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029; }

// The content of a text that is exactly " */**\n *\* CONTENT\n */" (each " *"
// any number of spaces), or nothing.
std::optional<StringView> singleContentLine(StringView text) {
  size_t i = 0;
  auto skipSpaces = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  auto expect = [&](StringView part) {
    if (text.substr(i, part.size()) != part) return false;
    i += part.size();
    return true;
  };
  skipSpaces();
  if (!expect(u"/**\n")) return std::nullopt;
  skipSpaces();
  if (!expect(u"* ")) return std::nullopt;
  size_t start = i;
  while (i < text.size() && !isLineTerminator(text[i])) ++i;
  StringView content = text.substr(start, i - start);
  if (!expect(u"\n")) return std::nullopt;
  skipSpaces();
  if (!expect(u"*/") || i != text.size()) return std::nullopt;
  return content;
}

}  // namespace

String JavadocFormatter::formatJavadoc(StringView input, int blockIndent) const {
  TokenList tokens;
  try {
    tokens = JavadocLexer::lex(input);
  } catch (const JavadocLexer::LexException&) {
    return String(input);
  } catch (const IllegalArgumentError&) {
    // Not a documentation comment at all: nothing to re-lay out.
    return String(input);
  }
  String result = makeSingleLineIfPossible(blockIndent, render(tokens, blockIndent));
  // Dropping a tag can bring a "*" and a "/" together ("a*</p>/b"): a "*/"
  // before the end would close the comment early, and the rest would be
  // read as code. Such a comment stays as it stands.
  if (indexOf(result, u"*/") != length(result) - 2) return String(input);
  return result;
}

String JavadocFormatter::render(const TokenList& tokens, int blockIndent) const {
  JavadocWriter writer(blockIndent, maxLineLength_);
  for (const Token& token : tokens) {
    switch (token.type()) {
      case Type::BEGIN_JAVADOC:
        writer.writeBeginJavadoc();
        break;
      case Type::END_JAVADOC:
        writer.writeEndJavadoc();
        return writer.toString();
      case Type::FOOTER_JAVADOC_TAG_START:
        writer.writeFooterJavadocTagStart(token);
        break;
      case Type::SNIPPET_BEGIN:
        writer.writeSnippetBegin(token);
        break;
      case Type::SNIPPET_END:
        writer.writeSnippetEnd(token);
        break;
      case Type::LIST_OPEN_TAG:
        writer.writeListOpen(token);
        break;
      case Type::LIST_CLOSE_TAG:
        writer.writeListClose(token);
        break;
      case Type::LIST_ITEM_OPEN_TAG:
        writer.writeListItemOpen(token);
        break;
      case Type::LIST_ITEM_CLOSE_TAG:
      case Type::PARAGRAPH_CLOSE_TAG:
        // Dropped, unless dropping it would drop text as well.
        if (!isPlainCloseTag(token.value())) writer.writeLiteral(token);
        break;
      case Type::OPTIONAL_LINE_BREAK:
        break;
      case Type::HEADER_OPEN_TAG:
        writer.writeHeaderOpen(token);
        break;
      case Type::HEADER_CLOSE_TAG:
        writer.writeHeaderClose(token);
        break;
      case Type::PARAGRAPH_OPEN_TAG:
        writer.writeParagraphOpen(standardize(token, canonicalPToken()));
        break;
      case Type::BLOCKQUOTE_OPEN_TAG:
      case Type::BLOCKQUOTE_CLOSE_TAG:
        writer.writeBlockquoteOpenOrClose(token);
        break;
      case Type::PRE_OPEN_TAG:
        writer.writePreOpen(token);
        break;
      case Type::PRE_CLOSE_TAG:
        writer.writePreClose(token);
        break;
      case Type::CODE_OPEN_TAG:
        writer.writeCodeOpen(token);
        break;
      case Type::CODE_CLOSE_TAG:
        writer.writeCodeClose(token);
        break;
      case Type::TABLE_OPEN_TAG:
        writer.writeTableOpen(token);
        break;
      case Type::TABLE_CLOSE_TAG:
        writer.writeTableClose(token);
        break;
      case Type::HTML_COMMENT:
        writer.writeHtmlComment(token);
        break;
      case Type::BR_TAG:
        writer.writeBr(standardize(token, canonicalBrToken()));
        break;
      case Type::WHITESPACE:
        writer.requestWhitespace();
        break;
      case Type::BLANK_LINE:
        writer.requestForcedBlankLine();
        break;
      case Type::FORCED_NEWLINE:
        writer.writeLineBreakNoAutoIndent();
        break;
      case Type::INLINE_TAG_OPEN:
      case Type::INLINE_TAG_CLOSE:
      case Type::LITERAL:
        writer.writeLiteral(token);
        break;
    }
  }
  throw IllegalStateError();
}

String JavadocFormatter::makeSingleLineIfPossible(int blockIndent, StringView input) const {
  int oneLinerContentLength = maxLineLength_ - blockIndent - 7;
  if (std::optional<StringView> content = singleContentLine(input)) {
    if (content->empty()) return u"/** */";
    if (static_cast<int>(content->size()) <= oneLinerContentLength) {
      return u"/** " + String(*content) + u" */";
    }
  }
  return String(input);
}

}  // namespace zd::javadoc
