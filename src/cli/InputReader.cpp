#include "cli/InputReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include "base/AsciiRuns.h"
#include "base/Utf8Sequence.h"

namespace zd {

namespace {

// Appends what is left on the descriptor to `bytes`, at most `maxBytes` in
// all; returns 0, or the error of the read that failed.
int readAll(int fd, std::string& bytes, size_t maxBytes = std::string::npos) {
  char buffer[1 << 16];
  while (bytes.size() < maxBytes) {
    size_t want = std::min(sizeof buffer, maxBytes - bytes.size());
    ssize_t n = ::read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return 0;
}

void refuseNul(const std::string& path) {
  if (path.find('\0') != std::string::npos) {
    throw InputReadError(shownName(path), "file name contains a NUL character", true);
  }
}

// Opens a file for reading; a directory is refused. `size` is set to a
// regular file's size, else to 0.
UniqueFd openInput(const std::string& path, size_t& size) {
  refuseNul(path);
  UniqueFd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!f) throw InputReadError(path, std::strerror(errno), true);
  size = 0;
  struct stat st;
  if (::fstat(f.get(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw InputReadError(path, std::strerror(EISDIR), true);
    if (S_ISREG(st.st_mode) && st.st_size > 0) size = static_cast<size_t>(st.st_size);
  }
  return f;
}

UniqueFd openInput(const std::string& path, std::string& bytes, size_t maxBytes) {
  size_t size = 0;
  UniqueFd f = openInput(path, size);
  if (size > 0) bytes.reserve(std::min(size, maxBytes));
  return f;
}

// Reads what is left on the descriptor into `store`, `check`ed before it is
// kept. The `expected` bytes of a regular file's size go from the system
// straight into the store, with one byte of room more, so that a file that
// grew since its size was taken is seen and read the general way: through
// a string that the store then copies.
template <typename Check>
InputStore::Input readInto(InputStore& store, int fd, size_t expected, const std::string& path, Check check) {
  std::string bytes;
  if (expected > 0) {
    char* room = store.room(expected + 1);
    size_t got = 0;
    while (got <= expected) {
      ssize_t n = ::read(fd, room + got, expected + 1 - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw InputReadError(path, std::strerror(errno), true);
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    if (got <= expected) {
      check(std::string_view(room, got));
      return store.keep(got);
    }
    bytes.assign(room, got);
  }
  if (int error = readAll(fd, bytes)) throw InputReadError(path, std::strerror(error), true);
  check(bytes);
  return store.add(bytes);
}

// The UTF-16 length of the bytes when they are well-formed UTF-8, by the
// same rules as decodeUtf8; else nothing, with *badOffset set to the first
// byte of the first ill-formed sequence. It writes nothing, so that the main
// thread checks every input at the speed of a scan and leaves decoding to
// the input's task.
std::optional<size_t> utf16Length(std::string_view bytes, size_t* badOffset) {
  const size_t n = bytes.size();
  size_t units = 0;
  size_t i = 0;
  while (i < n) {
    // Most source text is ASCII.
    const size_t ascii = asciiRunLength(reinterpret_cast<const unsigned char*>(bytes.data()) + i, n - i);
    i += ascii;
    units += ascii;
    if (i >= n) break;
    char32_t cp;
    const int length = readUtf8Sequence(reinterpret_cast<const unsigned char*>(bytes.data()), n, i, &cp);
    if (length == 0) {
      *badOffset = i;
      return std::nullopt;
    }
    units += cp >= 0x10000 ? 2 : 1;
    i += static_cast<size_t>(length);
  }
  return units;
}

}  // namespace

void checkInputUtf8(std::string_view bytes, const std::string& name, bool file) {
  size_t bad = 0;
  std::optional<size_t> units = utf16Length(bytes, &bad);
  if (!units) throw InputReadError(name, "malformed UTF-8 input at byte offset " + std::to_string(bad), file);
  if (*units > static_cast<size_t>(INT_MAX)) {
    throw InputReadError(name, "input too large: more than " + std::to_string(INT_MAX) + " characters", file);
  }
}

String decodeInputUtf8(std::string_view bytes, const std::string& name, bool file) {
  size_t bad = 0;
  std::optional<String> text = decodeUtf8(bytes, &bad);
  if (!text) {
    throw InputReadError(name, "malformed UTF-8 input at byte offset " + std::to_string(bad), file);
  }
  if (text->size() > static_cast<size_t>(INT_MAX)) {
    throw InputReadError(name, "input too large: more than " + std::to_string(INT_MAX) + " characters", file);
  }
  return std::move(*text);
}

std::string shownName(std::string_view name) {
  std::string shown;
  for (char c : name) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return shown;
}

std::string readFileBytes(const std::string& path) {
  std::string bytes;
  UniqueFd f = openInput(path, bytes, std::string::npos);
  if (int error = readAll(f.get(), bytes)) throw InputReadError(path, std::strerror(error), true);
  checkInputUtf8(bytes, path, true);
  return bytes;
}

std::string readFileBytes(const std::string& path, FileSnapshot& snapshot) {
  refuseNul(path);
  std::string error;
  UniqueFd file = openForSnapshot(path, snapshot, error);
  if (!file) throw InputReadError(path, error, true);
  std::string bytes;
  if (snapshot.fileMarks.size > 0) bytes.reserve(static_cast<size_t>(snapshot.fileMarks.size));
  if (int failure = readAll(file.get(), bytes)) throw InputReadError(path, std::strerror(failure), true);
  if (!finishSnapshot(file.get(), bytes, snapshot, error)) throw InputReadError(path, error, true);
  checkInputUtf8(bytes, path, true);
  return bytes;
}

InputStore::Input readFileInto(InputStore& store, const std::string& path) {
  size_t size = 0;
  UniqueFd f = openInput(path, size);
  return readInto(store, f.get(), size, path, [&](std::string_view bytes) { checkInputUtf8(bytes, path, true); });
}

InputStore::Input readFileInto(InputStore& store, const std::string& path, FileSnapshot& snapshot) {
  refuseNul(path);
  std::string error;
  UniqueFd file = openForSnapshot(path, snapshot, error);
  if (!file) throw InputReadError(path, error, true);
  const size_t size = snapshot.fileMarks.size > 0 ? static_cast<size_t>(snapshot.fileMarks.size) : 0;
  return readInto(store, file.get(), size, path, [&](std::string_view bytes) {
    if (!finishSnapshot(file.get(), bytes, snapshot, error)) throw InputReadError(path, error, true);
    checkInputUtf8(bytes, path, true);
  });
}

String readFileUtf8(const std::string& path) { return decodeCheckedUtf8(readFileBytes(path)); }

String readFileUtf8(const std::string& path, FileSnapshot& snapshot) {
  return decodeCheckedUtf8(readFileBytes(path, snapshot));
}

String decodeCheckedUtf8(std::string_view bytes) {
  // Never more units than bytes: the text is written in place and cut to
  // its length at the end.
  String text(bytes.size(), u'\0');
  char16_t* out = text.data();
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = in + bytes.size();
  while (in < end) {
    const size_t ascii = widenAsciiRun(in, static_cast<size_t>(end - in), out);
    in += ascii;
    out += ascii;
    if (in == end) break;
    char32_t c = *in;
    if (c < 0xE0) {
      *out++ = static_cast<char16_t>(((c & 0x1F) << 6) | (in[1] & 0x3F));
      in += 2;
    } else if (c < 0xF0) {
      *out++ = static_cast<char16_t>(((c & 0x0F) << 12) | ((in[1] & 0x3F) << 6) | (in[2] & 0x3F));
      in += 3;
    } else {
      char32_t cp = ((c & 0x07) << 18) | ((in[1] & 0x3F) << 12) | ((in[2] & 0x3F) << 6) | (in[3] & 0x3F);
      *out++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
      in += 4;
    }
  }
  text.resize(static_cast<size_t>(out - text.data()));
  return text;
}

std::optional<std::string> readFileBytesUtf8(const std::string& path, size_t maxBytes) {
  std::string bytes;
  UniqueFd f = openInput(path, bytes, maxBytes + 1);
  if (int error = readAll(f.get(), bytes, maxBytes + 1)) throw InputReadError(path, std::strerror(error), true);
  if (bytes.size() > maxBytes) return std::nullopt;
  checkInputUtf8(bytes, path, true);
  return bytes;
}

String readDescriptorUtf8(int fd, const std::string& name) {
  std::string bytes;
  if (int error = readAll(fd, bytes)) throw UncheckedIOError(name + ": could not read input: " + std::strerror(error));
  return decodeInputUtf8(bytes, name, false);
}

}  // namespace zd
