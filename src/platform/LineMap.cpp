/*
 * Collects the offset of each line start in one pass over the text, then finds lines by binary
 * search in those offsets.
 */
#include "platform/LineMap.h"

#include <algorithm>
#include <vector>

#include "platform/Arena.h"

namespace zd::platform {

LineMap LineMap::build(StringView text, Arena& arena) {
  std::vector<int> starts;
  starts.reserve(text.size() / 32 + 2);
  starts.push_back(0);
  size_t n = text.size();
  for (size_t i = 0; i < n; i++) {
    char16_t c = text[i];
    if (c == '\n') {
      starts.push_back(static_cast<int>(i + 1));
    } else if (c == '\r') {
      // Skipping the '\n' here makes "\r\n" one line end, not two.
      if (i + 1 < n && text[i + 1] == '\n') i++;
      starts.push_back(static_cast<int>(i + 1));
    }
  }
  int* data = arena.allocateArray<int>(starts.size());
  std::copy(starts.begin(), starts.end(), data);
  LineMap map;
  map.text_ = text;
  map.lineStarts_ = Seq<int>(data, starts.size());
  return map;
}

int LineMap::getLineNumber(int pos) const {
  auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), pos);
  return static_cast<int>(it - lineStarts_.begin());
}

int LineMap::diagnosticColumn(int pos) const {
  int start = getStartPosition(getLineNumber(pos));
  int column = 0;
  for (int i = start; i < pos && i < static_cast<int>(text_.size()); i++) {
    if (text_[i] == '\t') {
      // From column 3 a tab goes to 8, from 8 to 16.
      column = (column / 8 * 8) + 8;
    } else {
      column++;
    }
  }
  return column + 1;
}

}  // namespace zd::platform
