// LineMap: line and column numbers of raw offsets in one source text. Each
// of "\r\n", "\n" and "\r" ends a line. Lines and columns are 1-based;
// getColumnNumber counts a tab as one column (what the formatter reports),
// getExpandedColumnNumber moves a tab to the next multiple of 8 as the front
// end does when it prints a diagnostic. LazyLineMap makes one when it is
// first asked for.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "base/Text.h"

namespace zd::frontend {

class LineMap {
 public:
  // The text must outlive the map (it is read again for tab expansion).
  explicit LineMap(StringView text);
  // The map of a text whose line starts are known already (a scan derived
  // from that of another text derives them too).
  LineMap(StringView text, std::vector<int> starts) : text_(text), starts_(std::move(starts)) {}
  LineMap(const LineMap& other) : text_(other.text_), starts_(other.starts_) {}
  LineMap(LineMap&& other) noexcept : text_(other.text_), starts_(std::move(other.starts_)) {}
  LineMap& operator=(const LineMap& other) {
    text_ = other.text_;
    starts_ = other.starts_;
    return *this;
  }
  LineMap& operator=(LineMap&& other) noexcept {
    text_ = other.text_;
    starts_ = std::move(other.starts_);
    return *this;
  }

  int getLineCount() const { return static_cast<int>(starts_.size()); }
  // The 1-based line of a position; positions past the end belong to the
  // last line.
  int getLineNumber(int pos) const;
  // pos - start of its line + 1.
  int getColumnNumber(int pos) const;
  // The column with tabs expanded to the next multiple of 8, 1-based.
  int getExpandedColumnNumber(int pos) const;
  // The offset of the first character of a 1-based line.
  int getStartPosition(int line) const;
  // The offset of a 1-based line and column (tab as one column).
  int getPosition(int line, int column) const { return getStartPosition(line) + column - 1; }
  // The offset of the first character of every line, in order: 0, then the
  // offset just past every line break.
  const std::vector<int>& getLineStarts() const { return starts_; }

 private:
  // The line of a position: a search of the starts, unless the line last
  // found or the one after it holds the position.
  int lineIndexOf(int pos) const;

  StringView text_;
  std::vector<int> starts_;
  // The index of the line last found: most look-ups come in the order of
  // the text, a few positions per line. A hint only, each look-up checks
  // it; relaxed, as the threads that share a map may race on it.
  mutable std::atomic<size_t> lastLine_{0};
};

// A LineMap made on first use, once, whichever thread asks first: a parse
// keeps one for its diagnostics and for the few passes that ask for lines,
// and most parses are never asked.
class LazyLineMap {
 public:
  explicit LazyLineMap(StringView text) : text_(text) {}
  // One made already.
  explicit LazyLineMap(LineMap map) : text_() {
    std::call_once(made_, [&] { map_.emplace(std::move(map)); });
    ready_.store(true, std::memory_order_release);
  }

  const LineMap& get() const {
    std::call_once(made_, [this] {
      map_.emplace(text_);
      ready_.store(true, std::memory_order_release);
    });
    return *map_;
  }
  // The map if it has been made, else null (nothing is made).
  const LineMap* ifMade() const { return ready_.load(std::memory_order_acquire) ? &*map_ : nullptr; }

 private:
  StringView text_;
  mutable std::once_flag made_;
  mutable std::optional<LineMap> map_;
  mutable std::atomic<bool> ready_{false};
};

}  // namespace zd::frontend
