#include "cli/Utf8Writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "base/AsciiRuns.h"

namespace zd {

namespace {

constexpr size_t kWriterBuffer = size_t{1} << 20;

// Encodes the start of text as UTF-8 into out, which has room for at least
// 4 bytes, as toUtf8 does; gives the number of units taken. A surrogate
// pair is never split.
size_t encodeUtf8Piece(StringView text, char* out, size_t room, size_t& written) {
  size_t i = 0;
  written = 0;
  while (i < text.size() && written + 4 <= room) {
    const size_t ascii = narrowAsciiRun(text.data() + i, std::min(text.size() - i, room - written), out + written);
    i += ascii;
    written += ascii;
    if (i == text.size() || written + 4 > room) break;
    char32_t c = text[i++];
    if (c < 0x80) {
      out[written++] = static_cast<char>(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x800) {
      out[written++] = static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      out[written++] = static_cast<char>(0xE0 | (c >> 12));
      out[written++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
      out[written++] = static_cast<char>(0xF0 | (c >> 18));
      out[written++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out[written++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out[written++] = static_cast<char>(0x80 | (c & 0x3F));
  }
  return i;
}

}  // namespace

std::string encodeUtf8(StringView text) {
  // The length first, so that the bytes are written in place, with no check
  // of the room per byte.
  size_t length = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t ascii = asciiRunLength(text.data() + i, text.size() - i);
    length += ascii;
    i += ascii;
    if (i == text.size()) break;
    char16_t c = text[i];
    if (c < 0x80) {
      length += 1;
    } else if (c < 0x800) {
      length += 2;
    } else if (c <= 0xDBFF && c >= 0xD800 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      length += 4;
      ++i;
    } else {
      length += 3;  // also a lone surrogate, written as U+FFFD
    }
  }
  std::string bytes(length, '\0');
  size_t written;
  // Every piece but the last stops with room for fewer than 4 bytes left.
  size_t done = 0;
  char* out = bytes.data();
  while (done < text.size()) {
    size_t room = length - static_cast<size_t>(out - bytes.data());
    if (room < 4) {
      char tail[4];
      done += encodeUtf8Piece(text.substr(done), tail, sizeof tail, written);
      std::memcpy(out, tail, written);
    } else {
      done += encodeUtf8Piece(text.substr(done), out, room, written);
    }
    out += written;
  }
  return bytes;
}

void Utf8Writer::print(StringView text) {
  char piece[16 * 1024];
  while (!text.empty()) {
    size_t written;
    text.remove_prefix(encodeUtf8Piece(text, piece, sizeof piece, written));
    append(std::string_view(piece, written));
  }
}

void Utf8Writer::append(std::string_view bytes) {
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
      if (errno != EINTR) failure_ = std::strerror(errno);
      continue;
    }
    done += static_cast<size_t>(n);
  }
}

void Utf8Writer::flush() {
  write(buffer_);
  buffer_.clear();
}

}  // namespace zd
