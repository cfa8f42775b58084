// LineMap: line numbers and columns of positions in one source text. Lines
// end at "\r\n", "\n" or "\r". getColumnNumber counts a tab as one character,
// as the front end's line map does; diagnosticColumn expands tabs to the next
// multiple of 8, as the front end's diagnostics do.
#pragma once

#include "core/Text.h"
#include "platform/Tree.h"

namespace zd::platform {

class Arena;

class LineMap {
 public:
  LineMap() = default;
  static LineMap build(StringView text, Arena& arena);

  // 1-based line of a position.
  int getLineNumber(int pos) const;
  // 1-based column of a position, a tab counting one.
  int getColumnNumber(int pos) const { return pos - getStartPosition(getLineNumber(pos)) + 1; }
  // Position of the first character of a 1-based line.
  int getStartPosition(int line) const { return lineStarts_[line - 1]; }
  int lineCount() const { return static_cast<int>(lineStarts_.size()); }
  // 1-based column with tabs expanded to the next multiple of 8.
  int diagnosticColumn(int pos) const;

 private:
  StringView text_;
  Seq<int> lineStarts_;
};

}  // namespace zd::platform
