// InputOutput: what the source input and the output writer share, the text
// split into lines and, per line, the closed-open range of token indexes on
// it. The writer uses it to map tokens back to lines so that replacements
// are cut at line boundaries.
#pragma once

#include <unordered_map>
#include <vector>

#include "base/Range.h"
#include "layout/io/Tok.h"

namespace zd {

// The empty closed-open token range [-1, -1).
inline const Range EMPTY_RANGE = Range::closedOpen(-1, -1);

// A line's closed-open range of token indexes, -1 to -1 for none: two ints
// where a Range, with the kinds of its bounds, takes 16 bytes. The input and
// the output writer keep one per line.
struct LineRange {
  int first = -1;
  int end = -1;
  bool isEmpty() const { return first == end; }
  bool contains(int k) const { return first <= k && k < end; }
  Range range() const { return Range::closedOpen(first, end); }
};

class InputOutput {
 public:
  virtual ~InputOutput() = default;

  // The lines kept by setLines; an input may answer from its text instead.
  virtual int getLineCount() const { return static_cast<int>(lines_.size()); }
  virtual StringView getLine(int i) const { return lines_.at(i); }
  // EMPTY_RANGE for a line outside the recorded ones; an input may keep
  // its lines' ranges in a form of its own.
  virtual Range getRanges(int i) const;
  virtual int getRangeCount() const { return static_cast<int>(ranges_.size()); }
  // The lines are views into a text the subclass keeps unchanged.
  void setLines(std::vector<StringView> lines) { lines_ = std::move(lines); }
  // Fills the per-line ranges from the toks of the whole text.
  void computeRanges(const std::vector<Tok>& toks);
  static void addToRanges(std::vector<Range>& ranges, int i, int k);
  // Token index to the closed-open range of line indexes it lies on.
  std::unordered_map<int, Range> makeKToIJ() const;

  // "InputOutput{lines=[...], ranges=[...]}".
  String toString() const;

 protected:
  std::vector<StringView> lines_;
  std::vector<Range> ranges_;
};

}  // namespace zd
