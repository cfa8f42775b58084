// Text block re-indentation: the content of every text block is put at one
// indentation that fits the code around it, the closing delimiter on a line
// of its own at the same indentation, and the value of the string stays as
// it was (the line-continuation escape carries content off the delimiter's
// line without adding a line break).
#include <algorithm>

#include "base/Chars.h"
#include "format/reflow/Reflower.h"
#include "format/reflow/StringWrapperChains.h"

namespace zd::StringWrapper {

using frontend::ExpressionTree;
using frontend::Kind;
using frontend::Tree;
using frontend::TreePathPtr;

namespace {

constexpr StringView kDelimiter = u"\"\"\"";

std::vector<StringView> splitLines(StringView text) {
  std::vector<StringView> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      lines.push_back(text.substr(start, i - start));
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  lines.push_back(text.substr(start));
  return lines;
}

bool isJavaWhitespace(char16_t c) { return chars::isJavaWhitespace(c); }

bool isBlank(StringView line) { return std::all_of(line.begin(), line.end(), isJavaWhitespace); }

StringView stripTrailing(StringView line) {
  size_t end = line.size();
  while (end > 0 && isJavaWhitespace(line[end - 1])) --end;
  return line.substr(0, end);
}

// The body's incidental white space removed as text blocks define it: the
// smallest indentation of the lines that are not blank comes off every
// such line, trailing white space off every line, and blank lines become
// empty.
std::vector<String> stripIndent(const std::vector<StringView>& body) {
  size_t indent = SIZE_MAX;
  for (StringView line : body) {
    if (isBlank(line)) continue;
    size_t i = 0;
    while (i < line.size() && isJavaWhitespace(line[i])) ++i;
    indent = std::min(indent, i);
  }
  std::vector<String> out;
  out.reserve(body.size());
  for (StringView line : body) {
    if (isBlank(line)) {
      out.emplace_back();
    } else {
      out.emplace_back(stripTrailing(line.substr(indent)));
    }
  }
  return out;
}

String spaces(int n) { return String(static_cast<size_t>(std::max(n, 0)), u' '); }

}  // namespace

void Reflower::indentTextBlocks(ReflowEdits& replacements, const std::vector<TreePathPtr>& textBlocks) const {
  std::unordered_map<const Tree*, String> custom = computeCustomTextBlocksIndent(textBlocks);
  for (const TreePathPtr& path : textBlocks) {
    const Tree* literal = path->getLeaf();
    int start = getStartPosition(literal);
    int end = getEndPosition(literal);
    StringView source = text();
    std::vector<StringView> lines = splitLines(source.substr(start, end - start));
    // A text block always has an opening line and a closing one.
    if (lines.size() < 2 || !lines.back().ends_with(kDelimiter)) continue;
    int lineStart = lineMap().getStartPosition(lineOf(start));
    int leading = leadingWhitespace(start);
    std::vector<String> stripped = stripIndent(std::vector<StringView>(lines.begin() + 1, lines.end()));

    // Opened after "= " or "return " on its line: four deeper than the line;
    // beginning its own line: at its own column.
    String indent = (start >= lineStart + leading + 4 ? String(u"    ") : String()) + spaces(leading);
    if (auto it = custom.find(literal); it != custom.end()) indent = it->second;

    String out(lines[0]);
    for (size_t i = 0; i < stripped.size(); ++i) {
      const String& line = stripped[i];
      out += lineSeparator();
      if (!line.empty()) out += indent;
      if (i + 1 < stripped.size()) {
        out += line;
        continue;
      }
      StringView content = stripTrailing(StringView(line).substr(0, line.size() - kDelimiter.size()));
      if (!content.empty()) {
        out += content;
        out += u'\\';
        out += lineSeparator();
        out += indent;
      }
      out += kDelimiter;
    }
    replacements.put(Range::closedOpen(start, end), std::move(out));
  }
}

std::unordered_map<const Tree*, String> Reflower::computeCustomTextBlocksIndent(
    const std::vector<TreePathPtr>& textBlocks) const {
  std::unordered_map<const Tree*, String> ownerIndent;
  std::vector<std::pair<const Tree*, const Tree*>> owners;  // text block, owner
  for (const TreePathPtr& path : textBlocks) {
    const TreePathPtr& parent = path->getParentPath();
    Tree* parentLeaf = parent->getLeaf();
    if (auto* call = parentLeaf->dyn<frontend::MethodInvocationTree>()) {
      owners.emplace_back(path->getLeaf(), call);
      if (!ownerIndent.contains(call)) {
        std::vector<ExpressionTree*> arguments(call->getArguments().begin(), call->getArguments().end());
        ownerIndent.emplace(call, computePrefixIndentation(call->getMethodSelect(), arguments, false));
      }
    } else if (parentLeaf->getKind() == Kind::PLUS) {
      TreePathPtr top = parent;
      while (top->getParentPath() && top->getParentPath()->getLeaf()->getKind() == Kind::PLUS) {
        top = top->getParentPath();
      }
      auto* topTree = top->getLeaf()->as<ExpressionTree>();
      owners.emplace_back(path->getLeaf(), topTree);
      if (!ownerIndent.contains(topTree)) {
        ownerIndent.emplace(topTree, computePrefixIndentation(topTree, flattenExpressionTree(topTree), true));
      }
    }
  }
  std::unordered_map<const Tree*, String> out;
  for (const auto& [textBlock, owner] : owners) out.emplace(textBlock, ownerIndent.at(owner));
  return out;
}

String Reflower::computePrefixIndentation(const Tree* anchor, const std::vector<ExpressionTree*>& items,
                                          bool fromStartLine) const {
  int anchorLine = lineOf(fromStartLine ? getStartPosition(anchor) : getEndPosition(anchor));
  int base = leadingWhitespace(fromStartLine ? getStartPosition(anchor) : getEndPosition(anchor));
  int extra = 4;
  for (const ExpressionTree* item : items) {
    int itemStart = getStartPosition(item);
    if (lineOf(itemStart) == anchorLine) continue;
    int itemIndent = leadingWhitespace(itemStart);
    // A line that begins with another text block's delimiter (the closing
    // one of the argument before, say) does not tell the indentation.
    int firstNonBlank = lineMap().getStartPosition(lineOf(itemStart)) + itemIndent;
    if (text().substr(firstNonBlank).starts_with(kDelimiter) && firstNonBlank != itemStart) continue;
    extra = std::max(extra, itemIndent - base);
  }
  return spaces(base + extra);
}

}  // namespace zd::StringWrapper
