#include "frontend/parse/DocCommentParser.h"

#include <array>
#include <vector>

#include "base/Chars.h"
#include "base/Newlines.h"
#include "base/UnitSearch.h"

namespace zd::frontend {

namespace {

bool isHorizontalSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\f'; }
bool isSpace(char16_t c) { return isHorizontalSpace(c) || c == u'\n' || c == u'\r'; }

// The units at which body content can start something other than text: a
// line, a tag, a brace, HTML, an escape, a code span or a link.
constexpr std::array<bool, 128> kContentSpecial = [] {
  std::array<bool, 128> special{};
  for (char16_t c : u"\n{}<\\`[") special[c] = true;
  special[0] = false;  // the terminator of the literal above
  return special;
}();
bool isAsciiPunctuation(char16_t c) {
  return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`') || (c >= u'{' && c <= u'~');
}

int hexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// \uXXXX (any number of u's) after an even run of backslashes becomes its
// character.
String translateUnicodeEscapes(StringView s) {
  size_t escape = findUnit(s, 0, u'\\', u'\\', u'\\');
  while (escape < s.size() && !(escape + 1 < s.size() && s[escape + 1] == u'u')) {
    escape = findUnit(s, escape + 1, u'\\', u'\\', u'\\');
  }
  if (escape >= s.size()) return String(s);
  String out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != u'\\') {
      out += s[i++];
      continue;
    }
    size_t run = i;
    while (run < s.size() && s[run] == u'\\') ++run;
    // Every backslash but an odd last one stands for itself.
    size_t count = run - i;
    out.append(count - (count % 2), u'\\');
    i = run;
    if (count % 2 == 0) continue;
    size_t j = i;
    while (j < s.size() && s[j] == u'u') ++j;
    int value = 0;
    bool ok = j > i && j + 4 <= s.size();
    for (size_t k = 0; ok && k < 4; ++k) {
      int h = hexValue(s[j + k]);
      ok = h >= 0;
      value = value * 16 + h;
    }
    if (ok) {
      out += static_cast<char16_t>(value);
      i = j + 4;
    } else {
      out += u'\\';
    }
  }
  return out;
}

// The comment's text with the decoration of each line dropped, lines joined
// with "\n". Markdown lines also lose the indentation they all share.
String commentBody(StringView comment, bool& markdown) {
  markdown = comment.starts_with(u"///");
  StringView inner = comment;
  if (!markdown) {
    inner = inner.substr(std::min<size_t>(3, inner.size()));
    if (inner.ends_with(u"*/")) inner.remove_suffix(2);
  }
  std::vector<StringView> lines;
  size_t i = 0;
  while (true) {
    const size_t end = Newlines::findBreak(inner, i);
    StringView line = inner.substr(i, end - i);
    if (markdown) {
      while (!line.empty() && isHorizontalSpace(line.front())) line.remove_prefix(1);
      if (line.starts_with(u"///")) line.remove_prefix(3);
    } else if (!lines.empty()) {
      while (!line.empty() && isHorizontalSpace(line.front())) line.remove_prefix(1);
      while (!line.empty() && line.front() == u'*') line.remove_prefix(1);
    }
    lines.push_back(line);
    if (end >= inner.size()) break;
    i = end + (inner[end] == u'\r' && end + 1 < inner.size() && inner[end + 1] == u'\n' ? 2 : 1);
  }
  if (markdown) {
    size_t common = StringView::npos;
    for (StringView line : lines) {
      size_t n = 0;
      while (n < line.size() && isHorizontalSpace(line[n])) ++n;
      if (n < line.size()) common = std::min(common, n);
    }
    if (common != StringView::npos) {
      for (StringView& line : lines) line.remove_prefix(std::min(common, line.size()));
    }
  }
  String body;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) body += u'\n';
    body.append(lines[k]);
  }
  return body;
}

bool isIdentifierStartAt(StringView s, size_t i) {
  return i < s.size() && chars::isJavaIdentifierStart(codePointAt(s, i));
}

// The inline tags, which are no block tags: a block tag of one of these
// names ends the reading of the comment.
bool isInlineOnlyTag(StringView name) {
  static constexpr StringView names[] = {u"code",    u"docRoot", u"index",   u"inheritDoc",     u"link", u"linkplain",
                                         u"literal", u"snippet", u"summary", u"systemProperty", u"value"};
  for (StringView n : names) {
    if (name == n) return true;
  }
  return false;
}

// A recursive-descent reading of a comment body: the main description, then
// its block tags, each holding text and inline tags. A tag whose head does
// not read (a bad reference, a missing name) is erroneous and names
// nothing: an erroneous block tag runs to the next block tag, an erroneous
// inline tag gives way to text where its reading stopped, and an inline tag
// left open runs to the end of the comment.
class BodyParser {
 public:
  BodyParser(StringView body, bool markdown) : s_(body), markdown_(markdown) {}

  DocCommentTree parse() {
    content(Mode::BLOCK, true);
    // content() stops at the "@" of a block tag or at the end.
    while (i_ < s_.size()) blockTag();
    return std::move(tree_);
  }

 private:
  // BLOCK content runs to the next block tag; INLINE content to the "}"
  // that closes its tag, braces in between pairing up.
  enum class Mode : unsigned char { BLOCK, INLINE };

  bool peekAt(size_t i, char16_t c) const { return i < s_.size() && s_[i] == c; }
  bool atEnd() const { return i_ >= s_.size(); }

  // Reads text and inline tags; true when INLINE content found its "}".
  // INLINE content left open is erroneous, with the tags inside it.
  bool content(Mode mode, bool lineStart) {
    size_t tags = tree_.tags.size();
    bool closed = blockContent(mode, lineStart);
    if (mode == Mode::INLINE && !closed) tree_.tags.resize(tags);
    return closed;
  }

  bool blockContent(Mode mode, bool lineStart) {
    int depth = 0;
    while (i_ < s_.size()) {
      if (lineStart) {
        lineStart = false;
        size_t indent = 0;
        while (i_ < s_.size() && isHorizontalSpace(s_[i_])) {
          indent += s_[i_] == u'\t' ? 4 - indent % 4 : 1;
          ++i_;
        }
        if (mode == Mode::BLOCK && i_ >= elementEnd_) {
          if (markdown_ && markdownBlock(indent)) {
            lineStart = true;
            continue;
          }
          if (startsBlockTag(i_)) return false;
        }
        continue;
      }
      // Plain text, most of a comment, is passed over at once; only the
      // units that can start something go through the tests below.
      while (i_ < s_.size() && (s_[i_] >= 0x80 || !kContentSpecial[s_[i_]])) ++i_;
      if (atEnd()) break;
      char16_t c = s_[i_];
      if (c == u'\n') {
        ++i_;
        lineStart = true;
      } else if (c == u'{' && peekAt(i_ + 1, u'@')) {
        inlineTag();
      } else if (mode == Mode::INLINE && c == u'{') {
        ++depth;
        ++i_;
      } else if (mode == Mode::INLINE && c == u'}') {
        ++i_;
        if (depth-- == 0) return true;
      } else if (c == u'<' && s_.substr(i_).starts_with(u"<!--")) {
        // An HTML comment hides what it holds; one left open is text.
        size_t end = s_.find(u"-->", i_ + 4);
        i_ = end == StringView::npos ? i_ + 1 : end + 3;
      } else if (c == u'<' && i_ >= elementEnd_ && isAsciiLetter(peekAt(i_ + 1))) {
        // The text of an HTML start tag is read for inline tags like any
        // other, but a quoted attribute value over lines starts no block tag.
        elementEnd_ = startTagEnd(i_);
        ++i_;
      } else if (c == u'<' && s_.substr(i_).starts_with(u"<![CDATA[")) {
        // A CDATA section left open runs to the end.
        size_t end = s_.find(u"]]>", i_ + 9);
        i_ = end == StringView::npos ? s_.size() : end + 3;
      } else if (markdown_ && c == u'\\' && i_ + 1 < s_.size() && isAsciiPunctuation(s_[i_ + 1])) {
        // A backslash escape: the character after it is text.
        i_ += 2;
      } else if (markdown_ && c == u'`') {
        codeSpan();
      } else if (markdown_ && c == u'[') {
        markdownLink();
      } else {
        ++i_;
      }
    }
    return false;
  }

  char16_t peekAt(size_t i) const { return i < s_.size() ? s_[i] : u'\0'; }
  static bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
  static bool isNameChar(char16_t c) {
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' || c == u':' || c == u'.';
  }

  // The end of the HTML start tag "<name attributes>" or "<name .../>" at
  // i, or i when the text there is no well-formed one.
  size_t startTagEnd(size_t i) const {
    size_t j = i + 1;
    while (isNameChar(peekAt(j))) ++j;
    while (true) {
      while (j < s_.size() && isSpace(s_[j])) ++j;
      char16_t c = peekAt(j);
      if (c == u'>') return j + 1;
      if (c == u'/' && peekAt(j + 1) == u'>') return j + 2;
      if (!isAsciiLetter(c)) return i;
      while (isNameChar(peekAt(j))) ++j;
      size_t afterName = j;
      while (j < s_.size() && isSpace(s_[j])) ++j;
      if (peekAt(j) != u'=') {
        j = afterName;
        continue;
      }
      ++j;
      while (j < s_.size() && isSpace(s_[j])) ++j;
      c = peekAt(j);
      if (c == u'"' || c == u'\'') {
        size_t close = s_.find(c, j + 1);
        if (close == StringView::npos) return i;
        j = close + 1;
      } else {
        while (j < s_.size() && !isSpace(s_[j]) && s_[j] != u'>') ++j;
      }
    }
  }

  // At the start of a Markdown line: skips an indented code block line (four
  // columns in, after a blank line or more code) or a fenced code block.
  bool markdownBlock(size_t indent) {
    bool blank = atEnd() || s_[i_] == u'\n';
    inCodeBlock_ = !blank && indent >= 4 && (previousBlank_ || inCodeBlock_);
    previousBlank_ = blank;
    if (inCodeBlock_) {
      skipLine();
      return true;
    }
    if (fence()) return true;
    StringView rest = s_.substr(i_);
    // An HTML block of a comment runs to the end of the line that closes it.
    if (rest.starts_with(u"<!--")) {
      size_t end = s_.find(u"-->", i_ + 4);
      i_ = end == StringView::npos ? s_.size() : end;
      skipLine();
      return true;
    }
    // A link reference definition, "[label]: destination", names nothing.
    if (std::optional<StringView> label = bracketed(i_); label && peekAt(i_ + label->size() + 2, u':')) {
      skipLine();
      return true;
    }
    return false;
  }

  // Moves past the line break that ends the current line.
  void skipLine() {
    while (i_ < s_.size() && s_[i_] != u'\n') ++i_;
    if (i_ < s_.size()) ++i_;
  }

  // Whether the line that starts at i begins with a block tag: an "@" that
  // is not the escape "@@".
  bool startsBlockTag(size_t i) const {
    while (i < s_.size() && isHorizontalSpace(s_[i])) ++i;
    return peekAt(i, u'@') && !peekAt(i + 1, u'@');
  }

  // Moves to the "@" of the next block tag, or to the end.
  void skipToBlockTag() {
    while (i_ < s_.size()) {
      size_t newline = s_.find(u'\n', i_);
      if (newline == StringView::npos) {
        i_ = s_.size();
        return;
      }
      i_ = newline + 1;
      if (startsBlockTag(i_)) {
        while (isHorizontalSpace(s_[i_])) ++i_;
        return;
      }
    }
  }

  void skipSpaces() {
    while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
  }

  // Skips white space, but stops at the line break before a block tag.
  void skipSpacesToBlockTag() {
    while (i_ < s_.size() && isSpace(s_[i_])) {
      if (s_[i_] == u'\n' && startsBlockTag(i_ + 1)) return;
      ++i_;
    }
  }

  // At a block tag's "@" (or at a stop that is not one), after white space
  // skipped before a block tag's head.
  bool atBlockTagOrEnd() const { return atEnd() || s_[i_] == u'\n'; }

  String tagName() {
    size_t start = i_;
    while (i_ < s_.size() && !isSpace(s_[i_]) && s_[i_] != u'{' && s_[i_] != u'}') ++i_;
    return String(s_.substr(start, i_ - start));
  }

  String blockTagName() {
    size_t start = i_;
    while (i_ < s_.size()) {
      int units;
      char32_t cp = codePointAt(s_, i_, &units);
      if (!chars::isJavaIdentifierPart(cp) && cp != U'-' && cp != U'.' && cp != U':') break;
      i_ += units;
    }
    return String(s_.substr(start, i_ - start));
  }

  String identifier() {
    size_t start = i_;
    if (!isIdentifierStartAt(s_, i_)) return String();
    while (i_ < s_.size()) {
      int units;
      if (!chars::isJavaIdentifierPart(codePointAt(s_, i_, &units))) break;
      i_ += units;
    }
    return String(s_.substr(start, i_ - start));
  }

  // The text of a reference: up to white space outside parentheses and angle
  // brackets (a closing one too many leaves them for good). A "}" ends it
  // anyway, and so does the start of the next block tag.
  StringView signatureText() {
    size_t start = i_;
    int depth = 0;
    while (i_ < s_.size()) {
      char16_t c = s_[i_];
      if (c == u'(' || c == u'<') ++depth;
      if (c == u')' || c == u'>') --depth;
      if (depth == 0 && isSpace(c)) break;
      if (c == u'}') break;
      if (c == u'\n' && startsBlockTag(i_ + 1)) break;
      ++i_;
    }
    return s_.substr(start, i_ - start);
  }

  // Skips the rest of an inline tag up to its closing brace, braces inside
  // pairing up; one left open runs to the end.
  void skipBalancedBody() {
    int depth = 1;
    while (i_ < s_.size()) {
      char16_t c = s_[i_++];
      if (c == u'{') ++depth;
      if (c == u'}' && --depth == 0) return;
    }
  }

  // Past the closing quote of the string that starts at i_; false (at the
  // end) when it is not closed.
  bool skipQuoted() {
    size_t end = s_.find(s_[i_], i_ + 1);
    i_ = end == StringView::npos ? s_.size() : end + 1;
    return end != StringView::npos;
  }

  void addTag(DocTagTree::Kind kind, std::optional<String> identifier, std::optional<DocReferenceTree> reference) {
    tree_.tags.push_back(DocTagTree{kind, std::move(identifier), std::move(reference)});
  }

  // --- block tags ---

  void blockTag() {
    using Kind = DocTagTree::Kind;
    ++i_;
    if (!isIdentifierStartAt(s_, i_)) return skipToBlockTag();
    String name = blockTagName();
    if (isInlineOnlyTag(name)) {
      i_ = s_.size();
      return;
    }
    if (name == u"see") return seeTag();
    if (name == u"throws" || name == u"exception" || name == u"uses" || name == u"provides") {
      Kind kind = name == u"throws"      ? Kind::THROWS
                  : name == u"exception" ? Kind::EXCEPTION
                  : name == u"uses"      ? Kind::USES
                                         : Kind::PROVIDES;
      return referenceTag(kind, std::nullopt);
    }
    if (name == u"param") return paramTag();
    if (name == u"serialField") {
      skipSpacesToBlockTag();
      String field = identifier();
      if (field.empty()) return skipToBlockTag();
      return referenceTag(Kind::SERIAL_FIELD, std::move(field));
    }
    content(Mode::BLOCK, false);
  }

  // "@see "a book"" and "@see <a href=...>" name nothing of their own.
  void seeTag() {
    skipSpacesToBlockTag();
    if (atBlockTagOrEnd()) return skipToBlockTag();
    if (s_[i_] == u'"') return skipToBlockTag();
    if (s_[i_] == u'<') {
      content(Mode::BLOCK, false);
      return;
    }
    std::optional<DocReferenceTree> reference = parseDocReference(signatureText());
    if (!reference) return skipToBlockTag();
    addTag(DocTagTree::Kind::SEE, std::nullopt, std::move(reference));
    content(Mode::BLOCK, false);
  }

  // A block tag whose head is a type: @throws, @exception, @uses, @provides,
  // and @serialField after its name.
  void referenceTag(DocTagTree::Kind kind, std::optional<String> identifier) {
    skipSpacesToBlockTag();
    if (atBlockTagOrEnd()) return skipToBlockTag();
    std::optional<DocReferenceTree> reference = parseDocReference(signatureText());
    if (!reference || namesMember(*reference)) return skipToBlockTag();
    addTag(kind, std::move(identifier), std::move(reference));
    content(Mode::BLOCK, false);
  }

  // "@param name" or "@param <T>".
  void paramTag() {
    skipSpacesToBlockTag();
    size_t start = i_;
    bool typeParameter = peekAt(i_, u'<');
    if (typeParameter) ++i_;
    if (identifier().empty() || (typeParameter && !peekAt(i_++, u'>'))) return skipToBlockTag();
    addTag(DocTagTree::Kind::PARAM, String(s_.substr(start, i_ - start)), std::nullopt);
    content(Mode::BLOCK, false);
  }

  // --- inline tags ---

  void inlineTag() {
    using Kind = DocTagTree::Kind;
    i_ += 2;
    // "{@" without a name is text.
    if (!isIdentifierStartAt(s_, i_)) return;
    String name = tagName();
    if (name == u"link" || name == u"linkplain") {
      linkTag(name == u"link" ? Kind::LINK : Kind::LINK_PLAIN);
    } else if (name == u"value") {
      valueTag();
    } else if (name == u"inheritDoc") {
      inheritDocTag();
    } else if (name == u"summary" || name == u"return") {
      content(Mode::INLINE, false);
    } else if (name == u"index") {
      indexTag();
    } else if (name == u"snippet") {
      snippetTag();
    } else if (name == u"systemProperty") {
      skipSpaces();
      size_t start = i_;
      while (i_ < s_.size() && (chars::isJavaIdentifierPart(s_[i_]) || s_[i_] == u'.')) ++i_;
      if (i_ == start) return;
      skipSpaces();
      // Anything but "}" is erroneous: that character goes with the tag.
      if (i_ < s_.size()) ++i_;
    } else if (name == u"docRoot") {
      skipSpaces();
      if (peekAt(i_, u'}')) {
        ++i_;
      } else {
        skipBalancedBody();
      }
    } else {
      // {@code}, {@literal}, block tags written inline and unknown tags:
      // their text names nothing.
      skipBalancedBody();
    }
  }

  // {@link reference label}: the label may hold further inline tags.
  void linkTag(DocTagTree::Kind kind) {
    skipSpacesToBlockTag();
    if (atBlockTagOrEnd()) return;
    if (s_[i_] == u'}') {
      ++i_;
      return;
    }
    std::optional<DocReferenceTree> reference = parseDocReference(signatureText());
    if (!reference) return;
    addTag(kind, std::nullopt, std::move(reference));
    content(Mode::INLINE, false);
  }

  // {@value [format] [reference]}: the format is a "%" word or a quoted
  // string. The reference counts only when "}" follows it.
  void valueTag() {
    skipSpacesToBlockTag();
    if (atBlockTagOrEnd()) return;
    if (s_[i_] == u'"') {
      if (!skipQuoted()) return;
      skipSpacesToBlockTag();
    } else if (s_[i_] == u'%') {
      while (i_ < s_.size() && !isSpace(s_[i_]) && s_[i_] != u'}') ++i_;
      skipSpacesToBlockTag();
    }
    if (atBlockTagOrEnd()) return;
    if (s_[i_] == u'}') {
      ++i_;
      return;
    }
    std::optional<DocReferenceTree> reference = parseValueReference(signatureText());
    if (!reference) return;
    skipSpaces();
    if (peekAt(i_, u'}')) {
      ++i_;
      addTag(DocTagTree::Kind::VALUE, std::nullopt, std::move(reference));
    } else if (i_ < s_.size()) {
      ++i_;
    }
  }

  // {@inheritDoc [type]}: a member, or more text, makes it erroneous.
  void inheritDocTag() {
    skipSpacesToBlockTag();
    if (atBlockTagOrEnd()) return;
    if (s_[i_] == u'}') {
      ++i_;
      return;
    }
    std::optional<DocReferenceTree> reference = parseDocReference(signatureText());
    if (!reference || namesMember(*reference)) return;
    skipSpaces();
    if (peekAt(i_, u'}')) {
      ++i_;
      addTag(DocTagTree::Kind::INHERIT_DOC, std::nullopt, std::move(reference));
    } else {
      skipBalancedBody();
    }
  }

  // {@index term description}: the term is a word or a quoted string.
  void indexTag() {
    skipSpaces();
    if (atEnd() || s_[i_] == u'}') return;
    if (s_[i_] == u'"') {
      if (!skipQuoted()) return;
    } else {
      while (i_ < s_.size() && !isSpace(s_[i_]) && s_[i_] != u'}') ++i_;
    }
    content(Mode::INLINE, false);
  }

  // {@snippet attributes} or {@snippet attributes :<line break> body}: the
  // body names nothing, its braces pair up.
  void snippetTag() {
    while (true) {
      skipSpaces();
      if (atEnd()) return;
      char16_t c = s_[i_];
      if (c == u'}') {
        ++i_;
        return;
      }
      if (c == u':') {
        ++i_;
        while (i_ < s_.size() && isHorizontalSpace(s_[i_])) ++i_;
        // A body must begin on the next line; without one the tag is
        // erroneous and what follows the colon is text.
        if (!peekAt(i_, u'\n')) return;
        skipBalancedBody();
        return;
      }
      if (!isIdentifierStartAt(s_, i_)) return;
      while (i_ < s_.size() && (chars::isJavaIdentifierPart(s_[i_]) || s_[i_] == u'-')) ++i_;
      size_t afterName = i_;
      skipSpaces();
      if (!peekAt(i_, u'=')) {
        i_ = afterName;
        continue;
      }
      ++i_;
      skipSpaces();
      if (peekAt(i_, u'"') || peekAt(i_, u'\'')) {
        if (!skipQuoted()) return;
      } else {
        while (i_ < s_.size() && !isSpace(s_[i_]) && s_[i_] != u'}' && s_[i_] != u':') ++i_;
      }
    }
  }

  // --- Markdown ---

  // A Markdown fence line ("```" or "~~~") starts a code block that runs to
  // the next fence of the same kind; true when one was skipped.
  bool fence() {
    StringView rest = s_.substr(i_);
    if (!rest.starts_with(u"```") && !rest.starts_with(u"~~~")) return false;
    char16_t mark = rest[0];
    size_t run = 0;
    while (run < rest.size() && rest[run] == mark) ++run;
    size_t pos = s_.find(u'\n', i_);
    while (pos != StringView::npos) {
      size_t lineStart = pos + 1;
      size_t j = lineStart;
      while (j < s_.size() && isHorizontalSpace(s_[j])) ++j;
      size_t count = 0;
      while (j + count < s_.size() && s_[j + count] == mark) ++count;
      if (count >= run) {
        size_t end = s_.find(u'\n', j);
        i_ = end == StringView::npos ? s_.size() : end + 1;
        return true;
      }
      pos = s_.find(u'\n', lineStart);
    }
    i_ = s_.size();
    return true;
  }

  // A Markdown code span: a run of backticks up to the next run of the same
  // length.
  void codeSpan() {
    size_t start = i_;
    while (i_ < s_.size() && s_[i_] == u'`') ++i_;
    size_t run = i_ - start;
    size_t j = i_;
    while (j < s_.size()) {
      if (s_[j] != u'`') {
        ++j;
        continue;
      }
      size_t k = j;
      while (k < s_.size() && s_[k] == u'`') ++k;
      if (k - j == run) {
        i_ = k;
        return;
      }
      j = k;
    }
    // No closing run: the backticks are text.
  }

  // "[reference]", or "[text][reference]"; "[text](url)" names nothing.
  void markdownLink() {
    std::optional<StringView> first = bracketed(i_);
    if (!first) {
      ++i_;
      return;
    }
    size_t after = i_ + first->size() + 2;
    // An inline link, "[text](destination)", closed before a blank line.
    if (peekAt(after, u'(')) {
      size_t close = s_.find(u')', after);
      size_t blank = s_.find(u"\n\n", after);
      if (close != StringView::npos && close < blank) {
        i_ = after;
        return;
      }
    }
    StringView target = *first;
    if (peekAt(after, u'[')) {
      std::optional<StringView> second = bracketed(after);
      if (second) {
        if (!second->empty()) target = *second;
        after += second->size() + 2;
      }
    }
    StringView trimmed = target;
    while (!trimmed.empty() && isSpace(trimmed.front())) trimmed.remove_prefix(1);
    while (!trimmed.empty() && isSpace(trimmed.back())) trimmed.remove_suffix(1);
    if (!trimmed.empty()) {
      if (auto reference = parseDocReference(trimmed)) {
        addTag(DocTagTree::Kind::MARKDOWN_LINK, std::nullopt, std::move(reference));
      }
    }
    i_ = after;
  }

  // The text between the "[" at i and its "]", on one line, without nested
  // brackets.
  std::optional<StringView> bracketed(size_t i) const {
    for (size_t j = i + 1; j < s_.size(); ++j) {
      char16_t c = s_[j];
      if (c == u']') return s_.substr(i + 1, j - i - 1);
      if (c == u'[' || c == u'\n') return std::nullopt;
    }
    return std::nullopt;
  }

  StringView s_;
  bool markdown_;
  size_t i_ = 0;
  // The end of the HTML start tag being read, if any.
  size_t elementEnd_ = 0;
  bool previousBlank_ = true;
  bool inCodeBlock_ = false;
  DocCommentTree tree_;
};

}  // namespace

DocCommentTree parseDocComment(StringView comment) {
  String translated = translateUnicodeEscapes(comment);
  bool markdown;
  String body = commentBody(translated, markdown);
  return BodyParser(body, markdown).parse();
}

}  // namespace zd::frontend