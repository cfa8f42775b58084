/*
 * Finds, counts and splits at line separators; the lines it returns are views into the caller's
 * text. Scans that step past a break look one unit ahead, so that a "\r\n" is passed whole.
 * LineIterator cuts at the offsets of LineOffsetIterator, which computes each offset one call
 * ahead, so that hasNext only compares a field.
 */
#include "base/Newlines.h"

#include "base/Errors.h"

namespace zd::Newlines {

int count(StringView s) {
  int n = 0;
  // findBreak gives s.size() when no break is left, which ends the loop; "a\r\nb\n" stops at 1 and
  // 4 and counts 2.
  for (size_t i = findBreak(s, 0); i < s.size(); i = findBreak(s, i + 1)) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    ++n;
  }
  return n;
}

bool containsBreaks(StringView s) { return findBreak(s, 0) < s.size(); }

int firstBreak(StringView s) {
  size_t i = findBreak(s, 0);
  if (i == s.size()) return -1;
  if (s[i] == '\n') return static_cast<int>(i + 1);
  return static_cast<int>(i + 1 < s.size() && s[i + 1] == '\n' ? i + 2 : i + 1);
}

int hasNewlineAt(StringView input, int idx) {
  if (idx < 0 || static_cast<size_t>(idx) >= input.size()) return -1;
  if (input[idx] == '\r') return static_cast<size_t>(idx) + 1 < input.size() && input[idx + 1] == '\n' ? 2 : 1;
  if (input[idx] == '\n') return 1;
  return -1;
}

std::optional<StringView> getLineEnding(StringView line) {
  for (StringView b : BREAKS) {
    if (line.ends_with(b)) return b;
  }
  return std::nullopt;
}

StringView guessLineSeparator(StringView text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') return u"\n";
    if (text[i] == '\r') return i + 1 < text.size() && text[i + 1] == '\n' ? u"\r\n" : u"\r";
  }
  return u"\n";
}

int LineOffsetIterator::next() {
  if (curr_ == -1) throw NoSuchElementError();
  int result = curr_;
  advance();
  return result;
}

void LineOffsetIterator::advance() {
  const int n = static_cast<int>(input_.size());
  idx_ = static_cast<int>(findBreak(input_, static_cast<size_t>(idx_)));
  if (idx_ < n) {
    if (input_[idx_] == '\r' && idx_ + 1 < n && input_[idx_ + 1] == '\n') ++idx_;
    ++idx_;
    curr_ = idx_;
    return;
  }
  curr_ = -1;
}

// The first offset, 0, starts the first line and ends none, so it is dropped here.
LineIterator::LineIterator(StringView input) : input_(input), indices_(input) { indices_.next(); }

StringView LineIterator::next() {
  int start = idx_;
  if (indices_.hasNext()) {
    idx_ = indices_.next();
  } else if (hasNext()) {
    // A last line without a separator has no offset after it and runs to the end of the text.
    idx_ = static_cast<int>(input_.size());
  } else {
    throw NoSuchElementError();
  }
  return input_.substr(start, idx_ - start);
}

std::vector<StringView> lines(StringView s) {
  std::vector<StringView> out;
  LineIterator it(s);
  while (it.hasNext()) out.push_back(it.next());
  return out;
}

}  // namespace zd::Newlines
