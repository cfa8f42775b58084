// End-of-line markers of split literals: the marker comment that ends a
// chain's line is read and sorted by the literal each marker names, and the
// markers are handed out again for the lines of the split chain, renumbered
// against the literals of their new lines.
#include <algorithm>

#include "base/Chars.h"
#include "base/NonNlsMarkers.h"
#include "format/reflow/Reflower.h"
#include "format/reflow/StringWrapperChains.h"

namespace zd::StringWrapper {

using frontend::LiteralTree;

namespace {

// The result is a view into the argument, so it lives no longer than that text; a text of nothing
// but white space gives an empty view.
StringView stripTrailingWhitespace(StringView s) {
  size_t end = s.size();
  while (end > 0 && chars::isJavaWhitespace(s[end - 1])) --end;
  return s.substr(0, end);
}

String joinWithSpaces(const std::vector<String>& parts) { return join(parts, u" "); }

}  // namespace

// Suffix of the first line once the chain is split. Literals before the chain stay on that line,
// so their markers keep their numbers; with two of them, a marked chain gets number 3. Without
// markers the suffix is empty, leading space included, so it takes no columns from the reflow.
String Reflower::LineMarkers::firstLine() const {
  std::vector<String> markers = before_;
  if (chainMarked_) markers.push_back(NonNlsMarkers::marker(beforeOnFirstLine_ + 1));
  return markers.empty() ? String() : u" " + joinWithSpaces(markers);
}

String Reflower::LineMarkers::otherLines() const {
  // A further line holds one literal only, the first of its line.
  return chainMarked_ ? u" " + NonNlsMarkers::marker(1) : String();
}

// Text that follows the chain's last new line. With two literals before the chain and one marked
// literal right after it, an unsplit chain gives numbers 3 and 4, a split one gives 1 and 2.
String Reflower::LineMarkers::tail(int lines) const {
  // The chain's last literal follows the literals before the chain only
  // when the chain stays on one line.
  int number = lines < 2 ? beforeOnFirstLine_ + 1 : 1;
  std::vector<String> markers;
  // With more than one line, firstLine() has already carried these markers.
  if (lines == 1) markers = before_;
  if (chainMarked_) markers.push_back(NonNlsMarkers::marker(number));
  for (int i : after_) markers.push_back(NonNlsMarkers::marker(number + i));
  markers.insert(markers.end(), unmatched_.begin(), unmatched_.end());
  // The blanks that parted the code from its comment would otherwise be left at the end of the
  // line.
  if (markers.empty()) return String(stripTrailingWhitespace(code_));
  return code_ + joinWithSpaces(markers);
}

std::vector<LiteralTree*> Reflower::literalsOnLine(const std::vector<LiteralTree*>& literals, int line) const {
  std::vector<LiteralTree*> out;
  for (LiteralTree* literal : literals) {
    if (lineOf(getStartPosition(literal)) == line) out.push_back(literal);
  }
  std::stable_sort(out.begin(), out.end(), [](const LiteralTree* a, const LiteralTree* b) {
    return getStartPosition(a) < getStartPosition(b);
  });
  return out;
}

namespace {

// Judged on the chain joined without marker suffixes, the same test wrapLongStrings makes before
// it builds its index.
std::vector<bool> changesOf(const Reflower& reflower, const std::vector<Reflower::Chain>& chains) {
  std::vector<bool> changes;
  changes.reserve(chains.size());
  for (const Reflower::Chain& chain : chains) {
    changes.push_back(reflower.changesText(chain, reflower.join(chain, chain.plain, u"", u"")));
  }
  return changes;
}

}  // namespace

Reflower::LineIndex::LineIndex(const Reflower& reflower, const std::vector<Chain>& chains,
                               const std::vector<LiteralTree*>& allLiterals)
    : LineIndex(reflower, chains, allLiterals, changesOf(reflower, chains)) {}

// Entry k of changes belongs to chain k. The literals are sorted by start here because the lookup
// by line is a binary search.
Reflower::LineIndex::LineIndex(const Reflower& reflower, const std::vector<Chain>& chains,
                               const std::vector<LiteralTree*>& allLiterals, const std::vector<bool>& changes)
    : reflower_(reflower), literals_(allLiterals) {
  std::stable_sort(literals_.begin(), literals_.end(), [](const LiteralTree* a, const LiteralTree* b) {
    return getStartPosition(a) < getStartPosition(b);
  });
  for (size_t k = 0; k < chains.size(); ++k) {
    // The end is exclusive, so end - 1 is on the line where the chain finishes, the one whose
    // comment holds the markers.
    chainsByLine_[reflower.lineOf(chains[k].end - 1)].emplace_back(chains[k].start, changes[k]);
  }
}

std::vector<LiteralTree*> Reflower::LineIndex::literalsOnLine(int line) const {
  int from = reflower_.lineMap().getStartPosition(line);
  auto first = std::lower_bound(literals_.begin(), literals_.end(), from,
                                [](const LiteralTree* l, int pos) { return getStartPosition(l) < pos; });
  std::vector<LiteralTree*> out;
  for (auto it = first; it != literals_.end() && reflower_.lineOf(getStartPosition(*it)) == line; ++it) {
    out.push_back(*it);
  }
  return out;
}

// Chains are told apart by their start, so the chain asking does not count itself.
bool Reflower::LineIndex::otherChainChanges(int line, int start) const {
  auto it = chainsByLine_.find(line);
  if (it == chainsByLine_.end()) return false;
  for (const auto& [otherStart, changes] : it->second) {
    if (otherStart != start && changes) return true;
  }
  return false;
}

std::optional<Reflower::LineMarkers> Reflower::lineMarkers(const std::vector<Chain>& chains, const Chain& chain,
                                                           const std::vector<LiteralTree*>& allLiterals) const {
  return lineMarkers(LineIndex(*this, chains, allLiterals), chain);
}

// An empty result means the markers are absent or cannot be renumbered; chainEdit tells the two
// apart by reading the comment again.
std::optional<Reflower::LineMarkers> Reflower::lineMarkers(const LineIndex& index, const Chain& chain) const {
  StringView rest = text().substr(chain.end, chain.lineEnd - chain.end);
  int ci = lineCommentStart(rest);
  if (ci == -1) return std::nullopt;
  StringView comment = rest.substr(ci);
  if (!NonNlsMarkers::isMarkersOnly(stripTrailingWhitespace(comment))) return std::nullopt;
  int line = lineOf(chain.end - 1);
  // Another chain on the line that is rewritten too would move literals
  // under this chain's markers.
  if (index.otherChainChanges(line, chain.start)) return std::nullopt;
  std::vector<LiteralTree*> onLine = index.literalsOnLine(line);
  auto lastIt = std::find(onLine.begin(), onLine.end(), chain.flat.back());
  if (lastIt == onLine.end()) return std::nullopt;
  const int last = static_cast<int>(lastIt - onLine.begin());
  auto inChain = [&](const LiteralTree* literal) {
    return std::find(chain.flat.begin(), chain.flat.end(), literal) != chain.flat.end();
  };
  // A chain may begin on an earlier line: first and last bound only its literals on this line,
  // counted from 0.
  int first = last;
  while (first >= 1 && inChain(onLine[first - 1])) --first;

  std::vector<String> before;
  bool chainMarked = false;
  std::vector<int> after;
  std::vector<String> unmatched;
  const int64_t count = static_cast<int64_t>(onLine.size());
  // Markers count literals from 1. With first 1 and last 2 among four literals, marker 1 is before
  // the chain, 2 and 3 both mark it, 4 is kept as distance 1 after it, and 5 matches nothing and
  // is kept as it is.
  for (int n : NonNlsMarkers::numbers(comment)) {
    int64_t k = static_cast<int64_t>(n) - 1;
    if (k < 0 || k >= count) {
      unmatched.push_back(NonNlsMarkers::marker(n));
    } else if (k < first) {
      before.push_back(NonNlsMarkers::marker(n));
    } else if (k <= last) {
      chainMarked = true;
    } else {
      after.push_back(static_cast<int>(k - last));
    }
  }
  // Counted on the line where the chain starts, which can differ from the marker line, since the
  // first new literal stays there.
  int beforeOnFirstLine = 0;
  for (const LiteralTree* literal : index.literalsOnLine(lineOf(chain.start))) {
    if (getStartPosition(literal) < chain.start) ++beforeOnFirstLine;
  }
  return LineMarkers(std::move(before), beforeOnFirstLine, chainMarked, std::move(after), std::move(unmatched),
                     String(rest.substr(0, ci)));
}

}  // namespace zd::StringWrapper
