#include "cli/InputReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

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

// Opens a file for reading; a directory is refused, a regular file's
// size is reserved in `bytes`.
UniqueFd openInput(const std::string& path, std::string& bytes, size_t maxBytes) {
  refuseNul(path);
  UniqueFd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!f) throw InputReadError(path, std::strerror(errno), true);
  struct stat st;
  if (::fstat(f.get(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw InputReadError(path, std::strerror(EISDIR), true);
    if (S_ISREG(st.st_mode) && st.st_size > 0) {
      bytes.reserve(std::min(static_cast<size_t>(st.st_size), maxBytes));
    }
  }
  return f;
}

}  // namespace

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

String readFileUtf8(const std::string& path) {
  std::string bytes;
  UniqueFd f = openInput(path, bytes, std::string::npos);
  if (int error = readAll(f.get(), bytes)) throw InputReadError(path, std::strerror(error), true);
  return decodeInputUtf8(bytes, path, true);
}

String readFileUtf8(const std::string& path, FileSnapshot& snapshot) {
  refuseNul(path);
  std::string error;
  UniqueFd file = openForSnapshot(path, snapshot, error);
  if (!file) throw InputReadError(path, error, true);
  std::string bytes;
  if (snapshot.fileMarks.size > 0) bytes.reserve(static_cast<size_t>(snapshot.fileMarks.size));
  if (int failure = readAll(file.get(), bytes)) throw InputReadError(path, std::strerror(failure), true);
  if (!finishSnapshot(file.get(), bytes, snapshot, error)) throw InputReadError(path, error, true);
  return decodeInputUtf8(bytes, path, true);
}

std::optional<std::string> readFileBytesUtf8(const std::string& path, size_t maxBytes) {
  std::string bytes;
  UniqueFd f = openInput(path, bytes, maxBytes + 1);
  if (int error = readAll(f.get(), bytes, maxBytes + 1)) throw InputReadError(path, std::strerror(error), true);
  if (bytes.size() > maxBytes) return std::nullopt;
  decodeInputUtf8(bytes, path, true);
  return bytes;
}

String readDescriptorUtf8(int fd, const std::string& name) {
  std::string bytes;
  if (int error = readAll(fd, bytes)) throw UncheckedIOError(name + ": could not read input: " + std::strerror(error));
  return decodeInputUtf8(bytes, name, false);
}

}  // namespace zd
