/*
 * Records which token indexes touch each line, and turns that record around into the lines each
 * token touches. computeRanges fills ranges_ through addToRanges, and makeKToIJ reads the ranges
 * through getRanges, so they have to be filled first.
 */
#include "layout/io/InputOutput.h"

#include "base/Newlines.h"

namespace zd {

Range InputOutput::getRanges(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= ranges_.size()) return EMPTY_RANGE;
  return ranges_[i];
}

void InputOutput::computeRanges(const std::vector<Tok>& toks) {
  int lineI = 0;
  for (const Tok& tok : toks) {
    int lineI0 = lineI;
    lineI += Newlines::count(tok.getSourceText());
    int k = tok.getIndex();
    if (k >= 0) {
      for (int i = lineI0; i <= lineI; ++i) addToRanges(ranges_, i, k);
    }
  }
}

void InputOutput::addToRanges(std::vector<Range>& ranges, int i, int k) {
  while (static_cast<int>(ranges.size()) <= i) ranges.push_back(EMPTY_RANGE);
  Range old = ranges[i];
  // The lower end stays, so indexes must arrive in ascending order: [4, 5) followed by 6 becomes
  // [4, 7).
  ranges[i] = old.isEmpty() ? Range::closedOpen(k, k + 1) : Range::closedOpen(old.lowerEndpoint(), k + 1);
}

std::unordered_map<int, Range> InputOutput::makeKToIJ() const {
  std::unordered_map<int, Range> map;
  for (int i = 0; i <= getLineCount(); ++i) {
    Range r = getRanges(i).canonical();
    for (int k = r.lowerEndpoint(); k < r.upperEndpoint(); ++k) {
      auto it = map.find(k);
      if (it != map.end()) {
        it->second = Range::closedOpen(it->second.lowerEndpoint(), i + 1);
      } else {
        map.emplace(k, Range::closedOpen(i, i + 1));
      }
    }
  }
  return map;
}

String InputOutput::toString() const {
  String s = u"InputOutput{lines=[";
  for (int i = 0; i < getLineCount(); ++i) {
    if (i > 0) s += u", ";
    s += getLine(i);
  }
  s += u"], ranges=[";
  for (int i = 0; i < getRangeCount(); ++i) {
    if (i > 0) s += u", ";
    s += getRanges(i).toString();
  }
  s += u"]}";
  return s;
}

}  // namespace zd
