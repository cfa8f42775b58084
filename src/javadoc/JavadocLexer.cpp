/*
 * Turns the text of one documentation comment into tokens. The input is first reduced to its bare
 * content, then read from front to back: each step tries anchored patterns at the current
 * position, and the first that matches decides the token's type. Counters for preserved regions
 * and inline-tag braces, with two flags, carry over from token to token and change what the same
 * characters mean. A region or brace left open ends the run with an exception; otherwise the list
 * goes through the clean-up passes.
 */
#include "javadoc/JavadocLexer.h"

#include "base/Chars.h"
#include "base/Errors.h"
#include "javadoc/JavadocPasses.h"

namespace zd::javadoc {
namespace {

using Type = Token::Type;

constexpr size_t npos = String::npos;

// Tag names, matched without regard to ASCII case. A '#' stands for one of
// the digits 1 to 6 (the header tags h1 to h6).
constexpr StringView kPre[] = {u"pre"};
constexpr StringView kCode[] = {u"code"};
constexpr StringView kTable[] = {u"table"};
constexpr StringView kParagraph[] = {u"p"};
constexpr StringView kBlockquote[] = {u"blockquote"};
constexpr StringView kHeader[] = {u"h#"};
constexpr StringView kList[] = {u"ul", u"ol", u"dl"};
constexpr StringView kListItem[] = {u"li", u"dt", u"dd"};
constexpr StringView kBr[] = {u"br"};

// Tests only that text begins with name, so the caller must still check that the word ends there:
// "pre>" passes for "p".
bool nameMatches(StringView text, StringView name) {
  if (text.size() < name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char16_t c = text[i];
    if (name[i] == '#') {
      if (c < '1' || c > '6') return false;
    } else if (chars::asciiToLower(c) != name[i]) {
      return false;
    }
  }
  return true;
}

// A line that begins with spaces and tabs, one "*" and at most one space or
// TAB: the length of that margin, or -1.
int matchMargin(StringView line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i >= line.size() || line[i] != '*') return -1;
  ++i;
  // Takes one blank at most, so deeper indentation stays in the content: " *   x" has a margin of
  // 3 and leaves "  x".
  if (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return static_cast<int>(i);
}

// The index of the first character other than space and TAB, or -1.
int firstNotSpaceOrTab(StringView line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != ' ' && line[i] != '\t') return static_cast<int>(i);
  }
  return -1;
}

// The first hit at or after pos, remembered across calls. Queries come at
// growing positions, give or take a few characters, so each character is
// looked at a bounded number of times.
template <class IsHit>
size_t searchForward(size_t& from, size_t& found, size_t pos, size_t end, IsHit isHit) {
  auto scan = [&](size_t begin, size_t stop) {
    for (size_t i = begin; i < stop; ++i) {
      if (isHit(i)) return i;
    }
    return npos;
  };
  // No hit lies between from and found, and found equal to end means there is none. With from 5
  // and found 20, a query at 12 is answered without scanning, one at 3 scans only 3 and 4, and one
  // at 21 starts afresh.
  if (from == npos || pos > found) {
    size_t i = scan(pos, end);
    from = pos;
    found = i == npos ? end : i;
  } else if (pos < from) {
    size_t i = scan(pos, from);
    if (i != npos) found = i;
    from = pos;
  }
  return found;
}

}  // namespace

TokenList JavadocLexer::lex(StringView input) {
  JavadocLexer lexer(stripMargins(normalizeLineEndings(stripJavadocBeginAndEnd(input))));
  return lexer.generateTokens();
}

String JavadocLexer::stripJavadocBeginAndEnd(StringView text) {
  if (text.substr(0, 3) != u"/**") {
    throw IllegalArgumentError(u"Missing /**: " + String(text));
  }
  if (text.size() < 5 || text.substr(text.size() - 2) != u"*/") {
    throw IllegalArgumentError(u"Missing */: " + String(text));
  }
  size_t end = text.size() - 2;
  while (end > 3 && text[end - 1] == '*') --end;
  return String(text.substr(3, end - 3));
}

String JavadocLexer::normalizeLineEndings(StringView text) {
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += u'\n';
      // CR LF counts as one line end; two line feeds would later pass for a blank line and could
      // start a paragraph.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

String JavadocLexer::stripMargins(StringView text) {
  std::vector<StringView> lines;
  size_t start = 0;
  // Running to i == size also stores the text after the last line feed, so lines has an entry even
  // for empty input and lines[0] below is valid.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  int marginWidth = -1;
  int textIndent = -1;
  for (size_t k = 1; k < lines.size(); ++k) {
    int margin = matchMargin(lines[k]);
    if (margin >= 0) {
      if (marginWidth < 0 || margin < marginWidth) marginWidth = margin;
      continue;
    }
    int first = firstNotSpaceOrTab(lines[k]);
    if (first >= 0 && (textIndent < 0 || first < textIndent)) textIndent = first;
  }
  // Lines without a star lose the smaller of the narrowest star margin and their own least
  // indentation: with margins of 3 and starless lines indented by 5 and 2, two characters go.
  // Without a star line the result is 0. It never exceeds the indentation of a starless line with
  // text, so only blanks are cut.
  size_t indent = static_cast<size_t>(std::min(std::max(marginWidth, 0), std::max(textIndent, 0)));

  String out(lines[0]);
  out.reserve(text.size());
  for (size_t k = 1; k < lines.size(); ++k) {
    out += u'\n';
    StringView line = lines[k];
    int margin = matchMargin(line);
    if (margin >= 0) {
      out += line.substr(static_cast<size_t>(margin));
    } else if (firstNotSpaceOrTab(line) >= 0) {
      out += line.substr(indent);
    }
  }
  return out;
}

TokenList JavadocLexer::generateTokens() {
  TokenList tokens;
  tokens.emplace_back(Type::BEGIN_JAVADOC, u"/**");
  while (!input_.isExhausted()) {
    tokens.push_back(readToken());
  }
  checkMatchingTags();
  tokens.emplace_back(Type::END_JAVADOC, u"*/");
  // Joining comes first: it gathers the whitespace in which paragraph inference looks for two line
  // feeds, and it turns "{@code" into the LITERAL that the <pre> pass tests for. The last pass
  // expects END_JAVADOC to be in place already.
  tokens = joinAdjacentLiteralsAndAdjacentWhitespace(tokens);
  tokens = inferParagraphTags(tokens);
  tokens = optionalizeSpacesAfterLinks(tokens);
  tokens = deindentPreCodeBlocks(tokens);
  return removeTrailingParagraphTags(std::move(tokens));
}

Token JavadocLexer::readToken() {
  Type type = consumeToken();
  return Token(type, input_.readAndResetRecorded());
}

Token::Type JavadocLexer::consumeToken() {
  // Read before anything is consumed, so an opening tag is judged by the state around it, while
  // closing tags ask again after their counter has dropped. In "<pre><code>x</code></pre>" only
  // the outer pair becomes PRE_OPEN_TAG and PRE_CLOSE_TAG; the inner pair stays LITERAL.
  bool preserve = preserveExistingFormatting();
  auto tryPattern = [this](auto matcher) { return input_.tryConsumeRegex(matcher); };
  auto tag = [this](bool close, const auto& names) {
    return input_.tryConsumeRegex(
        [&](StringView rest) { return matchTag(rest, close, names, static_cast<int>(std::size(names))); });
  };

  if (tryPattern([this](StringView rest) { return matchNewline(rest); })) {
    lineHasContent_ = false;
    return preserve ? Type::FORCED_NEWLINE : Type::WHITESPACE;
  }
  if (input_.tryConsume(u" ") || input_.tryConsume(u"\t")) {
    return preserve ? Type::LITERAL : Type::WHITESPACE;
  }
  // A block tag starts a footer only as the first text of its line.
  if (!lineHasContent_ && tryPattern(matchFooterTag)) {
    // A footer tag may not begin inside an open region or brace, so a line of a <pre> block that
    // starts with "@param" raises LexException.
    checkMatchingTags();
    lineHasContent_ = true;
    return Type::FOOTER_JAVADOC_TAG_START;
  }
  lineHasContent_ = true;

  // Must precede matchInlineTagOpen, which would match "{@snippet" as well. A snippet within
  // another inline tag is only one more brace level.
  if (tryPattern(matchSnippetOpen)) {
    bool outermost = !braceNesting_.isPositive();
    braceNesting_.increment();
    if (outermost) {
      inSnippet_ = true;
      return Type::SNIPPET_BEGIN;
    }
    return Type::INLINE_TAG_OPEN;
  }
  if (tryPattern(matchInlineTagOpen)) {
    braceNesting_.increment();
    return Type::INLINE_TAG_OPEN;
  }
  if (input_.tryConsume(u"{")) {
    // Plain braces count only inside an inline tag, where they must balance for its end to be
    // found: "{@code a{b}c}" runs through depths 1, 2, 1 and 0.
    braceNesting_.incrementIfPositive();
    return Type::LITERAL;
  }
  if (input_.tryConsume(u"}")) {
    if (inSnippet_ && braceNesting_.value() == 1) {
      braceNesting_.reset();
      inSnippet_ = false;
      return Type::SNIPPET_END;
    }
    braceNesting_.decrementIfPositive();
    // A brace outside any tag leaves the depth at 0 and is typed INLINE_TAG_CLOSE too; the joining
    // pass treats both types as text.
    return braceNesting_.isPositive() ? Type::LITERAL : Type::INLINE_TAG_CLOSE;
  }
  // Inside an inline tag everything else is text.
  if (braceNesting_.isPositive()) {
    // Tags are not looked for here, so the "<p>" in "{@code <p>}" does not start a paragraph.
    verify(tryPattern(matchLiteral));
    return Type::LITERAL;
  }

  if (tag(false, kPre)) {
    preNesting_.increment();
    return preserve ? Type::LITERAL : Type::PRE_OPEN_TAG;
  }
  if (tag(true, kPre)) {
    preNesting_.decrementIfPositive();
    return preserveExistingFormatting() ? Type::LITERAL : Type::PRE_CLOSE_TAG;
  }
  if (tag(false, kCode)) {
    codeNesting_.increment();
    return preserve ? Type::LITERAL : Type::CODE_OPEN_TAG;
  }
  if (tag(true, kCode)) {
    codeNesting_.decrementIfPositive();
    return preserveExistingFormatting() ? Type::LITERAL : Type::CODE_CLOSE_TAG;
  }
  if (tag(false, kTable)) {
    tableNesting_.increment();
    return preserve ? Type::LITERAL : Type::TABLE_OPEN_TAG;
  }
  if (tag(true, kTable)) {
    tableNesting_.decrementIfPositive();
    return preserveExistingFormatting() ? Type::LITERAL : Type::TABLE_CLOSE_TAG;
  }
  // Of the tags in a preserved region only pre, code and table are tracked, since their counters
  // decide where it ends; <p> or <li> stays text.
  if (preserve) {
    verify(tryPattern(matchLiteral));
    return Type::LITERAL;
  }

  if (tag(false, kParagraph)) return Type::PARAGRAPH_OPEN_TAG;
  if (tag(true, kParagraph)) return Type::PARAGRAPH_CLOSE_TAG;
  if (tag(false, kList)) return Type::LIST_OPEN_TAG;
  if (tag(true, kList)) return Type::LIST_CLOSE_TAG;
  if (tag(false, kListItem)) return Type::LIST_ITEM_OPEN_TAG;
  if (tag(true, kListItem)) return Type::LIST_ITEM_CLOSE_TAG;
  if (tag(false, kBlockquote)) return Type::BLOCKQUOTE_OPEN_TAG;
  if (tag(true, kBlockquote)) return Type::BLOCKQUOTE_CLOSE_TAG;
  if (tag(false, kHeader)) return Type::HEADER_OPEN_TAG;
  if (tag(true, kHeader)) return Type::HEADER_CLOSE_TAG;
  if (tag(false, kBr)) return Type::BR_TAG;
  if (tryPattern([this](StringView rest) { return matchHtmlComment(rest); })) return Type::HTML_COMMENT;
  if (tryPattern(matchLiteral)) return Type::LITERAL;
  throw IllegalStateError();
}

bool JavadocLexer::preserveExistingFormatting() const {
  return preNesting_.isPositive() || tableNesting_.isPositive() || codeNesting_.isPositive() || inSnippet_;
}

void JavadocLexer::checkMatchingTags() const {
  if (braceNesting_.isPositive() || preNesting_.isPositive() || tableNesting_.isPositive() ||
      codeNesting_.isPositive()) {
    throw LexException();
  }
}

// [ \t]*\n
int JavadocLexer::matchNewline(StringView) {
  const String& text = input_.text();
  size_t pos = input_.position();
  size_t i = nextNonBlank(pos);
  if (i < text.size() && text[i] == '\n') return static_cast<int>(i - pos + 1);
  return -1;
}

// <(?:names)\b[^>]*>   or, closing,   </(?:names)\b[^>]*>
// The names are alternatives tried in order; the attributes may span lines.
int JavadocLexer::matchTag(StringView rest, bool close, const StringView* names, int count) {
  size_t i = 0;
  if (rest.empty() || rest[i++] != '<') return -1;
  if (close && (i >= rest.size() || rest[i++] != '/')) return -1;
  size_t pos = input_.position();
  for (int k = 0; k < count; ++k) {
    StringView name = names[k];
    if (!nameMatches(rest.substr(i), name)) continue;
    size_t after = i + name.size();
    if (after < rest.size() && chars::isRegexWord(rest[after])) continue;
    // The first '>' ends the tag, even within a quoted attribute. For "<h2 id=x>" after is 3, the
    // hit lies at offset 8 and the length is 9.
    size_t gt = nextGreater(pos + after);
    if (gt >= input_.text().size()) continue;
    return static_cast<int>(gt - pos + 1);
  }
  return -1;
}

// <!--.*?-->  (dot-all)
int JavadocLexer::matchHtmlComment(StringView rest) {
  if (rest.substr(0, 4) != u"<!--") return -1;
  size_t pos = input_.position();
  size_t end = nextCommentEnd(pos + 4);
  if (end >= input_.text().size()) return -1;
  return static_cast<int>(end - pos + 3);
}

// @(param\s+<\w+>|[a-z]\w*)
int JavadocLexer::matchFooterTag(StringView rest) {
  if (rest.empty() || rest[0] != '@') return -1;
  if (rest.substr(1, 5) == u"param") {
    size_t i = 6;
    while (i < rest.size() && chars::isRegexSpace(rest[i])) ++i;
    // Keeps a type parameter in one token with its tag: "@param <T> x" yields 10. Otherwise, as
    // for "@param x", the plain form below applies and yields 6.
    if (i > 6 && i < rest.size() && rest[i] == '<') {
      size_t j = i + 1;
      while (j < rest.size() && chars::isRegexWord(rest[j])) ++j;
      if (j > i + 1 && j < rest.size() && rest[j] == '>') return static_cast<int>(j + 1);
    }
  }
  // A capital after the '@' means no footer, so a line starting with "@Override" remains text.
  if (rest.size() < 2 || rest[1] < 'a' || rest[1] > 'z') return -1;
  size_t i = 2;
  while (i < rest.size() && chars::isRegexWord(rest[i])) ++i;
  return static_cast<int>(i);
}

// [{]@snippet\b
int JavadocLexer::matchSnippetOpen(StringView rest) {
  constexpr StringView kOpen = u"{@snippet";
  if (rest.substr(0, kOpen.size()) != kOpen) return -1;
  if (rest.size() > kOpen.size() && chars::isRegexWord(rest[kOpen.size()])) return -1;
  return static_cast<int>(kOpen.size());
}

// [{]@\w*
int JavadocLexer::matchInlineTagOpen(StringView rest) {
  if (rest.substr(0, 2) != u"{@") return -1;
  size_t i = 2;
  while (i < rest.size() && chars::isRegexWord(rest[i])) ++i;
  return static_cast<int>(i);
}

// .[^ \t\n@<{}*]*  (dot-all): one character of any kind, then up to the next
// blank, line feed, '@', '<', brace or '*'.
int JavadocLexer::matchLiteral(StringView rest) {
  if (rest.empty()) return -1;
  // The first character is taken whatever it is, so a stray '<' or '@' cannot stall the lexer;
  // "a<b" gives "a" and then "<b".
  size_t i = 1;
  while (i < rest.size()) {
    char16_t c = rest[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '@' || c == '<' || c == '{' || c == '}' || c == '*') break;
    ++i;
  }
  return static_cast<int>(i);
}

// A run of blanks with no line feed behind it is read one blank per token, and matchNewline asks
// at each; the remembered hit spares scanning the run again.
size_t JavadocLexer::nextNonBlank(size_t pos) {
  const String& text = input_.text();
  return searchForward(nonBlankSearch_.from, nonBlankSearch_.found, pos, text.size(),
                       [&](size_t i) { return text[i] != ' ' && text[i] != '\t'; });
}

size_t JavadocLexer::nextGreater(size_t pos) {
  const String& text = input_.text();
  return searchForward(greaterSearch_.from, greaterSearch_.found, pos, text.size(),
                       [&](size_t i) { return text[i] == '>'; });
}

size_t JavadocLexer::nextCommentEnd(size_t pos) {
  const String& text = input_.text();
  return searchForward(commentEndSearch_.from, commentEndSearch_.found, pos, text.size(), [&](size_t i) {
    return text[i] == '-' && i + 2 < text.size() && text[i + 1] == '-' && text[i + 2] == '>';
  });
}

}  // namespace zd::javadoc
