// Long string literal splitting: every chain of literals that holds a
// literal whose line is longer than the column limit is replaced by a
// concatenation of literals that fit. A chain whose line ends with
// end-of-line markers is reflowed with room for them and the markers are
// spread over its new lines.
#include <algorithm>
#include <tuple>
#include <unordered_map>

#include "base/Errors.h"
#include "base/NonNlsMarkers.h"
#include "format/reflow/Reflower.h"
#include "format/reflow/StringWrapperChains.h"

namespace zd::StringWrapper {

using frontend::Kind;
using frontend::LiteralTree;
using frontend::TreePathPtr;

void Reflower::wrapLongStrings(ReflowEdits& replacements, const std::vector<TreePathPtr>& longLiterals,
                               const std::vector<LiteralTree*>& allLiterals) const {
  // Most texts hold no long literal: no chain, and no index of the literals.
  if (longLiterals.empty()) return;
  // Every long literal of one run of adjacent literals makes the very same
  // chain, and a long concatenation (a table of messages) holds a great
  // many of them: each run is flattened and reflowed once, and its edit is
  // put again for each of its long literals, in their order, since the
  // order of the puts decides which of two overlapping edits stays.
  constexpr size_t kNoChain = static_cast<size_t>(-1);
  std::vector<Chain> chains;
  std::vector<size_t> order;                     // the chain of each long literal, in their order
  std::unordered_map<int, size_t> chainByStart;  // kNoChain: the run has nothing to split
  const frontend::Tree* operandsOf = nullptr;
  std::vector<frontend::ExpressionTree*> operands;
  // The run found last among the operands: any operand of a run finds the
  // whole run, so a long literal inside it needs no walk of its own (a run
  // of a great many long literals would walk it once for each).
  size_t runFirst = 1;
  size_t runLast = 0;
  size_t lastAt = 0;
  for (const TreePathPtr& path : longLiterals) {
    // The outermost "+" expression that holds the literal, or the literal.
    TreePathPtr top = path;
    while (top->getParentPath() && top->getParentPath()->getLeaf()->getKind() == Kind::PLUS) {
      top = top->getParentPath();
    }
    if (!foldedByFrontEnd(top)) continue;
    // The long literals of one expression come one after the other.
    if (top->getLeaf() != operandsOf) {
      operandsOf = top->getLeaf();
      operands = flattenExpressionTree(top->getLeaf()->as<frontend::ExpressionTree>());
      runFirst = 1;
      runLast = 0;
      lastAt = 0;
    }
    // The literal stands once among the operands, most often after the last
    // one: the search starts there.
    auto at = std::find(operands.begin() + static_cast<std::ptrdiff_t>(lastAt), operands.end(), path->getLeaf());
    if (at == operands.end()) at = std::find(operands.begin(), operands.end(), path->getLeaf());
    verify(at != operands.end());
    lastAt = static_cast<size_t>(at - operands.begin());
    if (lastAt < runFirst || lastAt > runLast) std::tie(runFirst, runLast) = literalRun(text(), operands, lastAt);
    const size_t firstOperand = runFirst;
    const size_t lastOperand = runLast;
    const int start = getStartPosition(operands[firstOperand]);
    if (auto seen = chainByStart.find(start); seen != chainByStart.end()) {
      if (seen->second != kNoChain) order.push_back(seen->second);
      continue;
    }
    std::vector<LiteralTree*> flat;
    flat.reserve(lastOperand - firstOperand + 1);
    for (size_t k = firstOperand; k <= lastOperand; ++k) flat.push_back(operands[k]->as<LiteralTree>());
    const bool firstInChain = firstOperand == 0;
    // The outermost tree that begins on the expression's line.
    TreePathPtr firstLine = top;
    while (firstLine->getParentPath() && onSameLineAsParent(lineMap(), *firstLine)) {
      firstLine = firstLine->getParentPath();
    }
    Chain chain;
    chain.start = start;
    chain.end = getEndPosition(flat.back());
    chain.lineEnd = lineEndFrom(chain.end);
    chain.startColumn = column(chain.start);
    chain.firstLineColumn = column(getStartPosition(firstLine->getLeaf()));
    chain.firstInChain = firstInChain;
    std::vector<String> components = stringComponents(text(), flat);
    // Every literal of the chain is empty: nothing to split. A literal that
    // ends in an octal escape the next one's first digit would lengthen
    // ("\\1" + "2") cannot share a line with it: the chain stays as it is.
    auto content = [&](const LiteralTree* literal) {
      const int from = getStartPosition(literal) + 1;
      return text().substr(from, getEndPosition(literal) - 1 - from);
    };
    bool lengthensOctal = false;
    for (size_t k = 0; k + 1 < flat.size() && !lengthensOctal; ++k) {
      lengthensOctal = joiningWouldLengthenOctal(content(flat[k]), content(flat[k + 1]));
    }
    if (components.empty() || lengthensOctal) {
      chainByStart.emplace(start, kNoChain);
      continue;
    }
    chain.plain = reflow(columnLimit_, indentWidth_, chain.lineEnd - chain.end, components, firstInChain,
                         chain.startColumn, chain.firstLineColumn, u"", u"");
    chain.flat = std::move(flat);
    chainByStart.emplace(start, chains.size());
    order.push_back(chains.size());
    chains.push_back(std::move(chain));
  }

  // A chain met again is the same chain at the same start, which the index
  // never counts as another chain on its line: one entry each is enough.
  // Each chain's lines are joined once, for the index and for its edit.
  std::vector<String> plain;
  std::vector<bool> changes;
  plain.reserve(chains.size());
  changes.reserve(chains.size());
  for (const Chain& chain : chains) {
    plain.push_back(join(chain, chain.plain, u"", u""));
    changes.push_back(changesText(chain, plain.back()));
  }
  const LineIndex index(*this, chains, allLiterals, changes);
  std::vector<std::optional<std::pair<Range, String>>> edits;
  edits.reserve(chains.size());
  for (size_t k = 0; k < chains.size(); ++k) edits.push_back(chainEdit(index, chains[k], std::move(plain[k])));
  for (size_t k : order) {
    if (edits[k]) replacements.put(edits[k]->first, edits[k]->second);
  }
}

std::optional<std::pair<Range, String>> Reflower::chainEdit(const LineIndex& index, const Chain& chain,
                                                            String plain) const {
  if (!changesText(chain, plain)) return std::nullopt;  // already in its reflowed form
  // Continuation lines aligned under a chain that starts in column 0 or 1
  // would need a negative indentation: such a chain stays as it is.
  bool continuationFits = continuationColumn(chain) >= 0;
  std::optional<LineMarkers> markers = lineMarkers(index, chain);
  if (!markers) {
    if (!continuationFits && chain.plain.size() > 1) return std::nullopt;
    // A line whose markers cannot be renumbered (a comment that holds
    // other text besides markers, a "//" inside a block comment before
    // them, another chain on the line that changes too) keeps its chain,
    // rather than ending up with markers that name the wrong literals.
    StringView rest = text().substr(chain.end, chain.lineEnd - chain.end);
    int ci = lineCommentStart(rest);
    if (ci != -1 && !NonNlsMarkers::numbers(rest.substr(ci)).empty()) return std::nullopt;
    return std::pair{Range::closedOpen(chain.start, chain.end), std::move(plain)};
  }
  std::vector<String> components = stringComponents(text(), chain.flat);
  String firstLineSuffix = markers->firstLine();
  String otherLinesSuffix = markers->otherLines();
  std::vector<String> lines =
      reflow(columnLimit_, indentWidth_, length(markers->tail(2)), components, chain.firstInChain, chain.startColumn,
             chain.firstLineColumn, firstLineSuffix, otherLinesSuffix);
  if (!continuationFits && lines.size() > 1) return std::nullopt;
  return std::pair{
      Range::closedOpen(chain.start, chain.lineEnd),
      join(chain, lines, firstLineSuffix, otherLinesSuffix) + markers->tail(static_cast<int>(lines.size()))};
}

}  // namespace zd::StringWrapper
