// Utf8Writer: a buffered UTF-8 text writer over a file descriptor, through
// which the command line prints everything. It writes only when asked to
// flush or when its buffer is full. The first failing write is remembered
// (and nothing more is written), so that output lost to a full disk or a
// closed pipe is reported instead of passing for success. Printing needs no
// memory beyond the buffer: a text is encoded piece by piece, and when the
// buffer cannot grow it is written out instead, so that results and
// messages still reach their stream when the heap is full.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Text.h"

namespace zd {

class Utf8Writer {
 public:
  explicit Utf8Writer(int fd) : fd_(fd) {}
  void print(StringView text);
  void print(std::string_view bytes) { append(bytes); }
  void println(StringView text) {
    print(text);
    append("\n");
  }
  void println(std::string_view bytes) {
    append(bytes);
    append("\n");
  }
  void flush();
  // The reason of the first write that failed.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  void append(std::string_view bytes);
  void write(std::string_view bytes);
  int fd_;
  std::string buffer_;
  std::optional<std::string> failure_;
};

}  // namespace zd
