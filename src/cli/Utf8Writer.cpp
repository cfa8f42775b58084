/*
 * Text is encoded in pieces and gathered in the buffer, and bytes still held there leave only
 * through flush, so callers must flush last.
 */
#include "cli/Utf8Writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "base/Text.h"

namespace zd {

namespace {

constexpr size_t kWriterBuffer = size_t{1} << 20;

}  // namespace

void Utf8Writer::print(StringView text) {
  char piece[16 * 1024];
  while (!text.empty()) {
    size_t written;
    text.remove_prefix(toUtf8Piece(text, piece, sizeof piece, written));
    append(std::string_view(piece, written));
  }
}

void Utf8Writer::append(std::string_view bytes) {
  // Flushing first keeps the order: with 1,048,000 bytes held, 1,000 more would pass 1,048,576.
  if (buffer_.size() + bytes.size() > kWriterBuffer) flush();
  if (bytes.size() >= kWriterBuffer) {
    write(bytes);
    return;
  }
  try {
    buffer_ += bytes;
  } catch (const std::bad_alloc&) {
    flush();
    write(bytes);
  }
}

void Utf8Writer::write(std::string_view bytes) {
  size_t done = 0;
  while (!failure_ && done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      // An interrupted call is retried from the same offset; another error ends the loop.
      if (errno != EINTR) failure_ = std::strerror(errno);
      continue;
    }
    done += static_cast<size_t>(n);
  }
}

void Utf8Writer::flush() {
  write(buffer_);
  // Emptied even after a failure, so unwritten output cannot pile up.
  buffer_.clear();
}

}  // namespace zd
