#include "platform/DocCommentParser.h"

#include <vector>

#include "core/Chars.h"

namespace zd::platform {

namespace {

bool isHorizontalSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\f'; }
bool isSpace(char16_t c) { return isHorizontalSpace(c) || c == u'\n' || c == u'\r'; }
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
  if (s.find(u"\\u") == StringView::npos) return String(s);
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
    size_t end = i;
    while (end < inner.size() && inner[end] != u'\n' && inner[end] != u'\r') ++end;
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

// The reserved words, which name nothing in a reference (the primitive
// types are read as types).
bool isKeyword(StringView word) {
  static constexpr StringView keywords[] = {
      u"abstract", u"assert",       u"break",      u"case",   u"catch",      u"class",     u"const",    u"continue",
      u"default",  u"do",           u"else",       u"enum",   u"extends",    u"final",     u"finally",  u"for",
      u"goto",     u"if",           u"implements", u"import", u"instanceof", u"interface", u"native",   u"new",
      u"package",  u"private",      u"protected",  u"public", u"return",     u"static",    u"strictfp", u"super",
      u"switch",   u"synchronized", u"this",       u"throw",  u"throws",     u"transient", u"try",      u"volatile",
      u"while",    u"true",         u"false",      u"null",   u"_"};
  for (StringView k : keywords) {
    if (word == k) return true;
  }
  return false;
}

bool isIdentifierStartAt(StringView s, size_t i) {
  return i < s.size() && chars::isJavaIdentifierStart(codePointAt(s, i));
}

// Reads a type of a reference: a primitive type, a wildcard, or a dotted
// name with type arguments; then array dimensions or "...".
class TypeReader {
 public:
  explicit TypeReader(StringView s) : s_(s) {}

  std::optional<DocTypeTree> type() {
    skipSpaces();
    DocTypeTree t;
    if (peek(u'?')) {
      ++i_;
      t.kind = DocTypeTree::Kind::WILDCARD;
      skipSpaces();
      String word = lookIdentifier();
      if (word == u"extends" || word == u"super") {
        i_ += word.size();
        auto bound = type();
        if (!bound) return std::nullopt;
        t.arguments.push_back(std::move(*bound));
      }
      return t;
    }
    if (!isIdentifierStartAt(s_, i_)) return std::nullopt;
    String first = identifier();
    static constexpr StringView primitives[] = {u"boolean", u"byte",  u"char",   u"short", u"int",
                                                u"long",    u"float", u"double", u"void"};
    bool primitive = false;
    for (StringView p : primitives) primitive = primitive || first == p;
    if (!primitive && isKeyword(first)) return std::nullopt;
    t.kind = primitive ? DocTypeTree::Kind::PRIMITIVE : DocTypeTree::Kind::NAME;
    t.names.push_back(std::move(first));
    while (!primitive) {
      skipSpaces();
      if (peek(u'<')) {
        ++i_;
        while (true) {
          auto argument = type();
          if (!argument) return std::nullopt;
          t.arguments.push_back(std::move(*argument));
          skipSpaces();
          if (peek(u',')) {
            ++i_;
            continue;
          }
          if (!peek(u'>')) return std::nullopt;
          ++i_;
          break;
        }
        skipSpaces();
      }
      if (peek(u'.') && !s_.substr(i_).starts_with(u"...") && isIdentifierStartAt(s_, i_ + 1)) {
        ++i_;
        t.names.push_back(identifier());
        if (isKeyword(t.names.back())) return std::nullopt;
        continue;
      }
      break;
    }
    while (true) {
      skipSpaces();
      if (s_.substr(i_).starts_with(u"[]")) {
        i_ += 2;
        ++t.dimensions;
      } else if (s_.substr(i_).starts_with(u"...")) {
        i_ += 3;
        ++t.dimensions;
      } else {
        break;
      }
    }
    return t;
  }

  String identifier() {
    size_t start = i_;
    while (i_ < s_.size()) {
      int units;
      char32_t cp = codePointAt(s_, i_, &units);
      if (i_ == start ? !chars::isJavaIdentifierStart(cp) : !chars::isJavaIdentifierPart(cp)) break;
      i_ += units;
    }
    return String(s_.substr(start, i_ - start));
  }

  void skipSpaces() {
    while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
  }
  bool peek(char16_t c) const { return i_ < s_.size() && s_[i_] == c; }
  bool atEnd() const { return i_ >= s_.size(); }
  size_t pos() const { return i_; }

 private:
  String lookIdentifier() {
    size_t save = i_;
    String word = identifier();
    i_ = save;
    return word;
  }

  StringView s_;
  size_t i_ = 0;
};

// Splits at commas that no angle bracket encloses.
std::vector<StringView> splitParameters(StringView s) {
  std::vector<StringView> parts;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'<') ++depth;
    if (s[i] == u'>') --depth;
    if (s[i] == u',' && depth == 0) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(s.substr(start));
  return parts;
}

// The qualifier part of a reference: a dotted name (type arguments and
// dimensions allowed), all of the text.
std::optional<DocTypeTree> readWholeType(StringView s) {
  TypeReader reader(s);
  auto t = reader.type();
  reader.skipSpaces();
  if (!t || !reader.atEnd() || t->kind == DocTypeTree::Kind::WILDCARD) return std::nullopt;
  return t;
}

// A parameter: a type, optionally followed by a parameter name.
std::optional<DocTypeTree> readParameter(StringView s) {
  TypeReader reader(s);
  auto t = reader.type();
  if (!t) return std::nullopt;
  reader.skipSpaces();
  if (!reader.atEnd()) {
    if (!isIdentifierStartAt(s, reader.pos()) || isKeyword(reader.identifier())) return std::nullopt;
    reader.skipSpaces();
    if (!reader.atEnd()) return std::nullopt;
  }
  return t;
}

// The scan over a comment body.
class BodyParser {
 public:
  BodyParser(StringView body, bool markdown) : s_(body), markdown_(markdown) {}

  DocCommentTree parse() {
    bool lineStart = true;
    bool previousBlank = true;
    bool inCodeBlock = false;
    while (i_ < s_.size()) {
      if (lineStart) {
        lineStart = false;
        size_t indent = 0;
        while (i_ < s_.size() && isHorizontalSpace(s_[i_])) {
          indent += s_[i_] == u'\t' ? 4 - indent % 4 : 1;
          ++i_;
        }
        bool blank = i_ >= s_.size() || s_[i_] == u'\n';
        if (markdown_) {
          // An indented code block: four columns in, after a blank line or
          // more code.
          inCodeBlock = !blank && indent >= 4 && (previousBlank || inCodeBlock);
          previousBlank = blank;
          if (inCodeBlock) skipLine();
          if (inCodeBlock || fence()) {
            lineStart = true;
            continue;
          }
        }
        if (startsBlockTag(i_)) {
          ++i_;
          blockTag(tagName());
        }
        continue;
      }
      char16_t c = s_[i_];
      if (c == u'\n') {
        ++i_;
        lineStart = true;
      } else if (c == u'{' && peekAt(i_ + 1, u'@')) {
        i_ += 2;
        inlineTag(tagName());
      } else if (c == u'<' && s_.substr(i_).starts_with(u"<!--")) {
        size_t end = s_.find(u"-->", i_ + 4);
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
    return std::move(tree_);
  }

 private:
  bool peekAt(size_t i, char16_t c) const { return i < s_.size() && s_[i] == c; }

  // Moves to the line break that ends the current line.
  void skipLine() {
    while (i_ < s_.size() && s_[i_] != u'\n') ++i_;
    if (i_ < s_.size()) ++i_;
  }

  String tagName() {
    size_t start = i_;
    while (i_ < s_.size() && !isSpace(s_[i_]) && s_[i_] != u'{' && s_[i_] != u'}') ++i_;
    return String(s_.substr(start, i_ - start));
  }

  void skipSpaces() {
    while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
  }

  // The text of a reference: up to white space that no parenthesis or angle
  // bracket encloses. An inline tag's "}" ends it anyway, and so does the
  // start of the next block tag.
  StringView signatureText(bool inlineTag) {
    size_t start = i_;
    int depth = 0;
    while (i_ < s_.size()) {
      char16_t c = s_[i_];
      if (c == u'(' || c == u'<') ++depth;
      if ((c == u')' || c == u'>') && depth > 0) --depth;
      if (depth == 0 && isSpace(c)) break;
      if (inlineTag && c == u'}') break;
      if (c == u'\n' && startsBlockTag(i_ + 1)) break;
      ++i_;
    }
    return s_.substr(start, i_ - start);
  }

  // Whether the line that starts at i begins with a block tag.
  bool startsBlockTag(size_t i) const {
    while (i < s_.size() && isHorizontalSpace(s_[i])) ++i;
    return peekAt(i, u'@') && isIdentifierStartAt(s_, i + 1);
  }

  void addReference(DocTagTree::Kind kind, bool inlineTag) {
    skipSpaces();
    StringView signature = signatureText(inlineTag);
    if (signature.empty()) return;
    if (auto reference = parseDocReference(signature)) {
      tree_.tags.push_back(DocTagTree{kind, std::nullopt, std::move(reference)});
    }
  }

  String identifierArgument() {
    skipSpaces();
    size_t start = i_;
    while (i_ < s_.size() && !isSpace(s_[i_])) ++i_;
    return String(s_.substr(start, i_ - start));
  }

  void blockTag(const String& name) {
    using Kind = DocTagTree::Kind;
    if (name == u"see") {
      skipSpaces();
      // "@see "text"" and "@see <a href=...>" name nothing; the quoted text
      // is no place for tags either.
      if (peekAt(i_, u'"')) {
        size_t end = s_.find(u'"', i_ + 1);
        i_ = end == StringView::npos ? s_.size() : end + 1;
        return;
      }
      if (peekAt(i_, u'<')) return;
      addReference(Kind::SEE, false);
    } else if (name == u"throws" || name == u"exception") {
      addReference(name == u"throws" ? Kind::THROWS : Kind::EXCEPTION, false);
    } else if (name == u"uses" || name == u"provides") {
      addReference(name == u"uses" ? Kind::USES : Kind::PROVIDES, false);
    } else if (name == u"param") {
      tree_.tags.push_back(DocTagTree{Kind::PARAM, identifierArgument(), std::nullopt});
    } else if (name == u"serialField") {
      String field = identifierArgument();
      skipSpaces();
      StringView signature = signatureText(false);
      tree_.tags.push_back(DocTagTree{Kind::SERIAL_FIELD, std::move(field), parseDocReference(signature)});
    }
  }

  void inlineTag(const String& name) {
    using Kind = DocTagTree::Kind;
    if (name == u"link" || name == u"linkplain") {
      addReference(name == u"link" ? Kind::LINK : Kind::LINK_PLAIN, true);
    } else if (name == u"value") {
      // A constant: without "#" the name is a member of the current class.
      skipSpaces();
      StringView signature = signatureText(true);
      if (signature.empty()) return;
      std::optional<DocReferenceTree> reference;
      if (signature.find(u'#') != StringView::npos) {
        reference = parseDocReference(signature);
      } else {
        reference = DocReferenceTree{String(signature), String(), std::nullopt, String(signature), std::nullopt};
      }
      if (reference) tree_.tags.push_back(DocTagTree{Kind::VALUE, std::nullopt, std::move(reference)});
    } else if (name == u"inheritDoc") {
      skipSpaces();
      if (!peekAt(i_, u'}')) addReference(Kind::INHERIT_DOC, true);
    } else if (name == u"code" || name == u"literal" || name == u"snippet") {
      skipBalancedBody();
    }
    // Any other inline tag's content is read as text: it may hold links.
  }

  // Skips the body of an inline tag up to its closing brace; braces inside
  // it must balance.
  void skipBalancedBody() {
    int depth = 1;
    while (i_ < s_.size()) {
      char16_t c = s_[i_++];
      if (c == u'{') ++depth;
      if (c == u'}' && --depth == 0) return;
    }
  }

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
    if (peekAt(after, u'(')) {
      i_ = after;
      return;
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
        tree_.tags.push_back(DocTagTree{DocTagTree::Kind::MARKDOWN_LINK, std::nullopt, std::move(reference)});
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
  DocCommentTree tree_;
};

}  // namespace

std::optional<DocReferenceTree> parseDocReference(StringView signature) {
  DocReferenceTree ref;
  ref.signature = String(signature);
  StringView rest = signature;
  size_t hash = rest.find(u'#');
  size_t paren = rest.find(u'(');
  size_t slash = rest.find(u'/');
  if (slash != StringView::npos && slash < hash && slash < paren) {
    ref.moduleName = String(rest.substr(0, slash));
    rest = rest.substr(slash + 1);
    hash = rest.find(u'#');
    paren = rest.find(u'(');
  }
  StringView qualifier;
  StringView member;
  if (hash != StringView::npos) {
    qualifier = rest.substr(0, hash);
    member = rest.substr(hash + 1);
  } else if (paren != StringView::npos) {
    // Without "#", a simple name directly followed by parameters is a
    // member of the current class; a qualified one is no reference.
    member = rest;
    if (paren == 0 || rest.substr(0, paren).find(u'.') != StringView::npos) return std::nullopt;
  } else {
    qualifier = rest;
  }
  if (!qualifier.empty()) {
    ref.qualifierExpression = readWholeType(qualifier);
    if (!ref.qualifierExpression) return std::nullopt;
  } else if (member.empty()) {
    return std::nullopt;
  }
  if (!member.empty()) {
    size_t open = member.find(u'(');
    ref.memberName = String(member.substr(0, open));
    if (isKeyword(ref.memberName)) return std::nullopt;
    if (open != StringView::npos) {
      if (!member.ends_with(u")")) return std::nullopt;
      StringView params = member.substr(open + 1, member.size() - open - 2);
      std::vector<DocTypeTree> types;
      bool blank = true;
      for (char16_t c : params) blank = blank && isSpace(c);
      if (!blank) {
        for (StringView p : splitParameters(params)) {
          auto t = readParameter(p);
          if (!t) return std::nullopt;
          types.push_back(std::move(*t));
        }
      }
      ref.paramTypes = std::move(types);
    }
  }
  return ref;
}

DocCommentTree parseDocComment(StringView comment) {
  String translated = translateUnicodeEscapes(comment);
  bool markdown;
  String body = commentBody(translated, markdown);
  return BodyParser(body, markdown).parse();
}

}  // namespace zd::platform
