#include "format/reflow/StringWrapperChains.h"

#include <algorithm>

#include "base/Chars.h"
#include "base/Errors.h"
#include "base/UnitSearch.h"

namespace zd::StringWrapper {

using frontend::ExpressionTree;
using frontend::Kind;
using frontend::LiteralTree;
using frontend::Tree;

namespace {

bool isStringLiteral(const Tree* tree) { return tree->getKind() == Kind::STRING_LITERAL; }

// The characters between a literal's quotes, escapes as written.
StringView contentOf(StringView text, const LiteralTree* literal) {
  int start = getStartPosition(literal) + 1;
  int end = getEndPosition(literal) - 1;
  return text.substr(start, end - start);
}

bool endsWithEscapedNewline(StringView word) { return hasEscapedNewlineAt(word, length(word) - 2) != -1; }

}  // namespace

int lineStartOf(StringView text, int position) {
  const int n = length(text);
  int i = std::clamp(position, 0, n);
  // The "\n" of a "\r\n" belongs to the line its "\r" ends.
  if (i > 0 && i < n && text[i] == u'\n' && text[i - 1] == u'\r') --i;
  const size_t lastBreak = findLastUnit(text, static_cast<size_t>(i), u'\n', u'\r');
  return lastBreak == StringView::npos ? 0 : static_cast<int>(lastBreak) + 1;
}

bool isTextBlock(StringView text, const Tree* tree) {
  int start = getStartPosition(tree);
  return start >= 0 && text.substr(start).starts_with(u"\"\"\"");
}

bool foldedByFrontEnd(const frontend::TreePathPtr& top) {
  const frontend::TreePathPtr& parent = top->getParentPath();
  return foldedByFrontEnd(parent ? parent->getLeaf() : nullptr);
}

bool foldedByFrontEnd(const Tree* parent) {
  return !parent || (!parent->is<frontend::BinaryTree>() && !parent->is<frontend::InstanceOfTree>());
}

std::vector<ExpressionTree*> flattenExpressionTree(ExpressionTree* tree) {
  std::vector<ExpressionTree*> out;
  std::vector<ExpressionTree*> stack{tree};
  while (!stack.empty()) {
    ExpressionTree* top = stack.back();
    stack.pop_back();
    if (top->getKind() == Kind::PLUS) {
      auto* binary = top->as<frontend::BinaryTree>();
      stack.push_back(binary->getRightOperand());
      stack.push_back(binary->getLeftOperand());
    } else {
      out.push_back(top);
    }
  }
  return out;
}

bool noComments(StringView text, const Tree* left, const Tree* right) {
  int from = getEndPosition(left);
  int to = getStartPosition(right);
  for (int i = from; i < to; ++i) {
    char16_t c = text[i];
    if (!chars::isGuavaWhitespace(c) && c != u'+' && c != u'"') return false;
  }
  return true;
}

std::pair<std::vector<LiteralTree*>, bool> flatten(StringView text, const frontend::TreePathPtr& literalPath,
                                                   const frontend::TreePathPtr& topPath) {
  std::vector<ExpressionTree*> operands = flattenExpressionTree(topPath->getLeaf()->as<ExpressionTree>());
  Tree* literal = literalPath->getLeaf();
  int i = -1;
  for (size_t k = 0; k < operands.size(); ++k) {
    if (operands[k] == literal) i = static_cast<int>(k);
  }
  verify(i != -1);
  auto [first, last] = literalRun(text, operands, static_cast<size_t>(i));
  std::vector<LiteralTree*> run;
  for (size_t k = first; k <= last; ++k) run.push_back(operands[k]->as<LiteralTree>());
  return {std::move(run), first == 0};
}

std::pair<size_t, size_t> literalRun(StringView text, const std::vector<ExpressionTree*>& operands, size_t i) {
  auto joinable = [&](const Tree* t) { return isStringLiteral(t) && !isTextBlock(text, t); };
  size_t first = i;
  while (first > 0 && joinable(operands[first - 1]) && noComments(text, operands[first - 1], operands[first])) {
    --first;
  }
  size_t last = i;
  while (last + 1 < operands.size() && joinable(operands[last + 1]) &&
         noComments(text, operands[last], operands[last + 1])) {
    ++last;
  }
  return {first, last};
}

std::vector<String> stringComponents(StringView text, const std::vector<LiteralTree*>& run) {
  std::vector<String> pieces;
  String piece;
  // Most pieces lie within one literal: made at once from their text, not
  // appended to the piece begun at the end of the literal before.
  auto endPiece = [&](StringView rest) {
    if (piece.empty()) {
      pieces.emplace_back(rest);
      return;
    }
    piece.append(rest);
    pieces.push_back(std::move(piece));
    piece.clear();
  };
  for (const LiteralTree* literal : run) {
    StringView content = contentOf(text, literal);
    const int n = length(content);
    int cut = 0;
    int i = 0;
    while (i < n) {
      // Most units are printable ASCII other than a backslash, or past the
      // last blank of all (U+3000, the ideographic space; the text of many
      // messages): neither a blank nor the start of an escape.
      const char16_t c = content[i];
      if ((c > u' ' && c < 0x7f && c != u'\\') || c > 0x3000) {
        ++i;
        continue;
      }
      // A backslash begins an escaped blank or line break only before a
      // "t", an "n" or an "r"; most begin a "\\u" escape (messages in other
      // scripts), which is neither.
      if (c == u'\\' && (i + 1 == n || (content[i + 1] != u't' && content[i + 1] != u'n' && content[i + 1] != u'r'))) {
        ++i;
        continue;
      }
      if (chars::isGuavaWhitespace(content[i]) || hasEscapedWhitespaceAt(content, i) != -1) {
        // A piece ends just before a blank; the blank begins the next one.
        endPiece(content.substr(cut, i - cut));
        cut = i;
        i = i + 1;
      } else if (hasEscapedNewlineAt(content, i) != -1) {
        // A piece ends just after a run of escaped line breaks.
        int k = i;
        for (int r; (r = hasEscapedNewlineAt(content, k)) != -1;) k += r;
        endPiece(content.substr(cut, k - cut));
        cut = k;
        i = k + 1;
      } else {
        ++i;
      }
    }
    // The tail of an earlier literal and the head of this one form one piece
    // only when this one has a cut; a literal without any starts its own.
    if (!piece.empty()) {
      pieces.push_back(std::move(piece));
      piece.clear();
    }
    piece.append(content.substr(cut));
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

bool isEscaped(StringView s, int i) {
  if (i < 1) return false;
  int backslashes = 0;
  for (int k = i - 1; k >= 0 && s[k] == u'\\'; --k) ++backslashes;
  return backslashes % 2 == 1;
}

int hasEscapedWhitespaceAt(StringView s, int i) {
  if (i < 0 || i + 1 >= length(s)) return -1;
  return s[i] == u'\\' && s[i + 1] == u't' && !isEscaped(s, i) ? 2 : -1;
}

int hasEscapedNewlineAt(StringView s, int i) {
  if (i < 0 || i + 1 >= length(s)) return -1;
  return s[i] == u'\\' && (s[i + 1] == u'n' || s[i + 1] == u'r') && !isEscaped(s, i) ? 2 : -1;
}

std::vector<String> reflow(int columnLimit, int indentWidth, int trailing, const std::vector<String>& components,
                           bool firstInChain, int startColumn, int firstLineColumn, StringView firstLineSuffix,
                           StringView otherLinesSuffix) {
  // The room of a line counts characters of content: no quotes, no "+ ",
  // no suffix. The first line starts at the chain's own column.
  int width = columnLimit - startColumn - 2 - length(firstLineSuffix);
  int64_t remaining = 0;
  for (const String& c : components) remaining += length(c);
  std::vector<String> lines;
  bool first = firstInChain;
  // The words of a line are taken by their index and measured; the line is
  // made once, at its length, when it is full.
  size_t next = 0;
  int lineLength = 0;
  auto take = [&] {
    const String& word = components[next++];
    remaining -= length(word);
    lineLength += length(word);
    return endsWithEscapedNewline(word);
  };
  while (next < components.size()) {
    if (remaining <= width) {
      // The rest fits: the last line also carries what follows the chain,
      // instead of the suffix of a further line.
      width -= trailing - (lines.empty() ? 0 : length(otherLinesSuffix));
    }
    const size_t begin = next;
    lineLength = 0;
    bool ended = take();
    while (!ended && next < components.size() &&
           (lineLength < 5 || static_cast<int64_t>(lineLength) + length(components[next]) < width)) {
      ended = take();
    }
    String line;
    line.reserve(static_cast<size_t>(lineLength));
    for (size_t k = begin; k < next; ++k) line.append(components[k]);
    lines.push_back(std::move(line));
    if (first) {
      // Continuation lines start at the first line's column plus the indent
      // width, with "+ " before the quote.
      width = width - (indentWidth + 2) + (startColumn - firstLineColumn);
    }
    if (lines.size() == 1) width = width + length(firstLineSuffix) - length(otherLinesSuffix);
    first = false;
  }
  return lines;
}

String render(StringView separator, const std::vector<String>& lines, int column, StringView firstLineSuffix,
              StringView otherLinesSuffix) {
  String prefix = String(separator) + String(static_cast<size_t>(std::max(column, 0)), u' ') + u"+ ";
  // Made at its length: a long chain has many lines, and the string would
  // grow, copied, a great many times.
  size_t size = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    size += (i > 0 ? prefix.size() : 0) + lines[i].size() + 2;
    if (i + 1 < lines.size()) size += i == 0 ? firstLineSuffix.size() : otherLinesSuffix.size();
  }
  String out;
  out.reserve(size);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += prefix;
    out += u'"';
    out += lines[i];
    out += u'"';
    if (i + 1 < lines.size()) out += i == 0 ? firstLineSuffix : otherLinesSuffix;
  }
  return out;
}

bool joiningWouldChangeEscapes(StringView left, StringView right) {
  if (contains(left, u"\\u") || contains(right, u"\\u")) return true;
  return joiningWouldLengthenOctal(left, right);
}

bool joiningWouldLengthenOctal(StringView left, StringView right) {
  if (right.empty() || right[0] < u'0' || right[0] > u'7') return false;
  int d = 0;
  for (int k = length(left) - 1; k >= 0 && left[k] >= u'0' && left[k] <= u'7'; --k) ++d;
  if (d == 0 || d >= 3) return false;
  int backslashes = 0;
  for (int k = length(left) - d - 1; k >= 0 && left[k] == u'\\'; --k) ++backslashes;
  return backslashes % 2 == 1;
}

}  // namespace zd::StringWrapper
