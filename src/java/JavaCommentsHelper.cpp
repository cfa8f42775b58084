#include "java/JavaCommentsHelper.h"

#include <algorithm>
#include <array>

#include "base/Chars.h"
#include "base/Newlines.h"
#include "base/NonNlsMarkers.h"
#include "java/JavaInput.h"

namespace zd {

namespace {

// The directive names a script runner reads from the top of a source file.
constexpr std::array<StringView, 22> kJBangDirectives = {u"CDS",
                                                         u"COMPILE_OPTIONS",
                                                         u"DEPS",
                                                         u"DESCRIPTION",
                                                         u"DOCS",
                                                         u"FILES",
                                                         u"GAV",
                                                         u"GROOVY",
                                                         u"JAVA",
                                                         u"JAVAAGENT",
                                                         u"JAVAC_OPTIONS",
                                                         u"JAVA_OPTIONS",
                                                         u"KOTLIN",
                                                         u"MAIN",
                                                         u"MANIFEST",
                                                         u"MODULE",
                                                         u"NATIVE_OPTIONS",
                                                         u"NOINTEGRATIONS",
                                                         u"PREVIEW",
                                                         u"REPOS",
                                                         u"RUNTIME_OPTIONS",
                                                         u"SOURCES"};

bool isUpperAscii(char16_t c) { return c >= 'A' && c <= 'Z'; }

// Where a regular expression's "(?=\s|$)" holds: before an ASCII white-space
// character, at the end of the text, or before a line terminator that ends
// the text.
bool atWordEnd(StringView text, size_t i) {
  if (i >= text.size()) return true;
  if (chars::isRegexSpace(text[i])) return true;
  StringView rest = text.substr(i);
  return rest == u"\u0085" || rest == u"\u2028" || rest == u"\u2029";
}

// The end of the run of [A-Z_] characters starting at i.
size_t directiveNameEnd(StringView text, size_t i) {
  while (i < text.size() && (isUpperAscii(text[i]) || text[i] == '_')) ++i;
  return i;
}

// "//+[^\s/]+/" at the start of the text.
bool isShebangLine(StringView text) {
  size_t i = JavaCommentsHelper::lineCommentPrefix(text).size();
  if (i < 2) return false;
  size_t nameStart = i;
  while (i < text.size() && text[i] != '/' && !chars::isRegexSpace(text[i])) ++i;
  return i > nameStart && i < text.size() && text[i] == '/';
}

// s without its trailing white space (as chars::trimTrailingWhitespace).
StringView withoutTrailingWhitespace(StringView s) {
  size_t e = s.size();
  while (e > 0 && chars::isGuavaWhitespace(s[e - 1])) --e;
  return s.substr(0, e);
}

// s without leading and trailing characters up to ' ' (as chars::javaTrim).
StringView javaTrimmed(StringView s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] <= u' ') ++b;
  while (e > b && s[e - 1] <= u' ') --e;
  return s.substr(b, e - b);
}

// The lines of a comment without their line breaks and trailing white
// space, as views into text: a comment is rewritten each time the search
// places it, so its lines are not copied.
std::vector<StringView> commentLines(StringView text) {
  std::vector<StringView> lines;
  for (Newlines::LineIterator it = Newlines::lineIterator(text); it.hasNext();) {
    lines.push_back(withoutTrailingWhitespace(it.next()));
  }
  return lines;
}

// The index of the first character that is not white space, or -1.
int firstNonWhitespace(StringView line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (!chars::isGuavaWhitespace(line[i])) return static_cast<int>(i);
  }
  return -1;
}

String spaces(int n) { return String(static_cast<size_t>(std::max(n, 0)), u' '); }

}  // namespace

JavaCommentsHelper::JavaCommentsHelper(const JavaInput& input, const JavaFormatterOptions& options)
    : lineSeparator_(input.getLineSeparator()),
      options_(options),
      firstTokenIndex_(input.getTokens().empty() ? 0 : input.getTokens().front().getTok().getIndex()) {
  if (options.formatJavadoc()) javadocFormatter_.emplace(options.maxLineLength());
}

String JavaCommentsHelper::rewrite(const Tok& tok, int /*maxWidth*/, int column) {
  if (!tok.isComment()) return String(tok.getSourceText());
  StringView text = tok.getSourceText();
  String formatted;
  if (javadocFormatter_ && tok.isJavadocComment()) {
    formatted = javadocFormatter_->formatJavadoc(text, column);
    text = formatted;
  }
  std::vector<StringView> lines = commentLines(text);
  if (tok.getText().starts_with(u"//")) {
    if (isJBangHeaderLine(tok)) return keepHeaderLines(lines, column);
    return indentLineComments(lines, column);
  }
  return javadocShaped(lines) ? indentJavadoc(lines, column) : preserveIndentation(lines, column);
}

bool JavaCommentsHelper::isJBangHeaderLine(const Tok& tok) const {
  if (tok.getIndex() >= firstTokenIndex_) return false;
  StringView text = tok.getSourceText();
  return isJBangDirective(text) || (tok.getIndex() == 0 && isShebangLine(text));
}

bool JavaCommentsHelper::isJBangDirective(StringView text) {
  // //([A-Z]+:)?([A-Z_]+)(?=\s|$), matched at the start.
  if (!text.starts_with(u"//")) return false;
  size_t i = 2;
  size_t qualifierEnd = i;
  while (qualifierEnd < text.size() && isUpperAscii(text[qualifierEnd])) ++qualifierEnd;
  if (qualifierEnd > i && qualifierEnd < text.size() && text[qualifierEnd] == ':') {
    size_t nameEnd = directiveNameEnd(text, qualifierEnd + 1);
    if (nameEnd > qualifierEnd + 1 && atWordEnd(text, nameEnd)) return true;
  }
  size_t nameEnd = directiveNameEnd(text, i);
  if (nameEnd == i || !atWordEnd(text, nameEnd)) return false;
  StringView name = text.substr(i, nameEnd - i);
  return std::find(kJBangDirectives.begin(), kJBangDirectives.end(), name) != kJBangDirectives.end();
}

String JavaCommentsHelper::keepHeaderLines(const std::vector<StringView>& lines, int column) const {
  // A header comment that continued onto further lines in its column keeps
  // them all, in that column.
  String out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == 0) {
      out += lines[0];
    } else {
      out += lineSeparator_;
      out += spaces(column);
      out += chars::trimLeadingWhitespace(lines[i]);
    }
  }
  return out;
}

String JavaCommentsHelper::indentLineComments(const std::vector<StringView>& lines, int column) const {
  std::vector<String> wrapped = wrapLineComments(lines, column);
  String out;
  for (size_t i = 0; i < wrapped.size(); ++i) {
    if (i > 0) {
      out += lineSeparator_;
      out += spaces(column);
    }
    out += chars::trimWhitespace(wrapped[i]);
  }
  return out;
}

std::vector<String> JavaCommentsHelper::wrapLineComments(const std::vector<StringView>& lines, int column) const {
  const int limit = options_.maxLineLength();
  std::vector<String> result;
  for (StringView original : lines) {
    String line = addMissingSpace(chars::trimLeadingWhitespace(original));
    if (NonNlsMarkers::isMarkersOnly(line)) {
      result.push_back(std::move(line));
      continue;
    }
    // The line still to wrap is the prefix and the text from `start` on; it
    // is never copied whole, so a long comment wraps in linear time.
    const StringView text(line);
    const StringView prefix = lineCommentPrefix(text);
    const int prefixLength = length(prefix);
    const int64_t textLength = length(text);
    int64_t start = prefixLength;
    while (prefixLength + (textLength - start) + column > limit) {
      int split = limit - column;
      while (split >= prefixLength && !chars::isBreakingWhitespace(text[start + split - prefixLength])) --split;
      if (split <= prefixLength) break;  // one word longer than the room: left whole
      String piece(prefix);
      piece.append(text.substr(start, split - prefixLength));
      result.push_back(std::move(piece));
      start += split - prefixLength;
    }
    String rest(prefix);
    rest.append(text.substr(start));
    result.push_back(std::move(rest));
  }
  return result;
}

bool JavaCommentsHelper::javadocShaped(const std::vector<StringView>& lines) {
  if (lines.empty()) return false;
  StringView first = javaTrimmed(lines[0]);
  if (first.starts_with(u"/**")) return true;
  if (!first.starts_with(u"/*")) return false;
  return std::all_of(lines.begin() + 1, lines.end(),
                     [](StringView line) { return javaTrimmed(line).starts_with(u"*"); });
}

String JavaCommentsHelper::indentJavadoc(const std::vector<StringView>& lines, int column) const {
  String out;
  size_t room = 0;
  for (StringView line : lines)
    room += line.size() + lineSeparator_.size() + static_cast<size_t>(std::max(column, 0)) + 3;
  out.reserve(room);
  for (size_t i = 0; i < lines.size(); ++i) {
    StringView line = javaTrimmed(lines[i]);
    if (i > 0) {
      out += lineSeparator_;
      out += spaces(column + 1);
      if (!line.starts_with(u"*")) out += u"* ";
    }
    out += line;
  }
  return out;
}

String JavaCommentsHelper::preserveIndentation(const std::vector<StringView>& lines, int column) const {
  int indent = -1;
  for (size_t i = 1; i < lines.size(); ++i) {
    int first = firstNonWhitespace(lines[i]);
    if (first >= 0 && (indent < 0 || first < indent)) indent = first;
  }
  String out;
  for (size_t i = 0; i < lines.size(); ++i) {
    StringView line = lines[i];
    if (i == 0) {
      out += line;
      continue;
    }
    out += lineSeparator_;
    out += spaces(column);
    if (indent > 0 && length(line) >= indent) {
      out += line.substr(indent);
    } else {
      out += line;
    }
  }
  return out;
}

}  // namespace zd
