// Long string literal splitting: every chain of literals that holds a
// literal whose line is longer than the column limit is replaced by a
// concatenation of literals that fit. A chain whose line ends with
// end-of-line markers is reflowed with room for them and the markers are
// spread over its new lines.
#include "base/NonNlsMarkers.h"
#include "format/reflow/Reflower.h"
#include "format/reflow/StringWrapperChains.h"

namespace zd::StringWrapper {

using frontend::Kind;
using frontend::LiteralTree;
using frontend::TreePathPtr;

void Reflower::wrapLongStrings(ReflowEdits& replacements, const std::vector<TreePathPtr>& longLiterals,
                               const std::vector<LiteralTree*>& allLiterals) const {
  std::vector<Chain> chains;
  for (const TreePathPtr& path : longLiterals) {
    // The outermost "+" expression that holds the literal, or the literal.
    TreePathPtr top = path;
    while (top->getParentPath() && top->getParentPath()->getLeaf()->getKind() == Kind::PLUS) {
      top = top->getParentPath();
    }
    if (!foldedByFrontEnd(top)) continue;
    auto [flat, firstInChain] = flatten(text(), path, top);
    // The outermost tree that begins on the expression's line.
    TreePathPtr firstLine = top;
    while (firstLine->getParentPath() && onSameLineAsParent(lineMap(), *firstLine)) {
      firstLine = firstLine->getParentPath();
    }
    Chain chain;
    chain.start = getStartPosition(flat.front());
    chain.end = getEndPosition(flat.back());
    chain.lineEnd = lineEndFrom(chain.end);
    chain.startColumn = column(chain.start);
    chain.firstLineColumn = column(getStartPosition(firstLine->getLeaf()));
    chain.firstInChain = firstInChain;
    std::vector<String> components = stringComponents(text(), flat);
    // Every literal of the chain is empty: nothing to split.
    if (components.empty()) continue;
    chain.plain = reflow(columnLimit_, indentWidth_, chain.lineEnd - chain.end, components, firstInChain,
                         chain.startColumn, chain.firstLineColumn, u"", u"");
    chain.flat = std::move(flat);
    chains.push_back(std::move(chain));
  }

  const LineIndex index(*this, chains, allLiterals);
  for (const Chain& chain : chains) {
    String plain = join(chain, chain.plain, u"", u"");
    StringView old = text().substr(chain.start, chain.end - chain.start);
    if (plain == old) continue;  // already in its reflowed form
    // Continuation lines aligned under a chain that starts in column 0 or 1
    // would need a negative indentation: such a chain stays as it is.
    bool continuationFits = continuationColumn(chain) >= 0;
    std::optional<LineMarkers> markers = lineMarkers(index, chain);
    if (!markers) {
      if (!continuationFits && chain.plain.size() > 1) continue;
      // A line whose markers cannot be renumbered (a comment that holds
      // other text besides markers, a "//" inside a block comment before
      // them, another chain on the line that changes too) keeps its chain,
      // rather than ending up with markers that name the wrong literals.
      StringView rest = text().substr(chain.end, chain.lineEnd - chain.end);
      int ci = lineCommentStart(rest);
      if (ci != -1 && !NonNlsMarkers::numbers(rest.substr(ci)).empty()) continue;
      replacements.put(Range::closedOpen(chain.start, chain.end), std::move(plain));
      continue;
    }
    std::vector<String> components = stringComponents(text(), chain.flat);
    String firstLineSuffix = markers->firstLine();
    String otherLinesSuffix = markers->otherLines();
    std::vector<String> lines =
        reflow(columnLimit_, indentWidth_, length(markers->tail(2)), components, chain.firstInChain, chain.startColumn,
               chain.firstLineColumn, firstLineSuffix, otherLinesSuffix);
    if (!continuationFits && lines.size() > 1) continue;
    replacements.put(
        Range::closedOpen(chain.start, chain.lineEnd),
        join(chain, lines, firstLineSuffix, otherLinesSuffix) + markers->tail(static_cast<int>(lines.size())));
  }
}

}  // namespace zd::StringWrapper
