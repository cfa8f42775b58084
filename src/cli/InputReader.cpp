#include "cli/InputReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace zd {

namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Appends everything left on the descriptor to `bytes`; returns 0, or the
// error of the read that failed.
int readAll(int fd, std::string& bytes) {
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    bytes.append(buffer, static_cast<size_t>(n));
  }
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

String readFileUtf8(const std::string& path) {
  if (path.find('\0') != std::string::npos) {
    // No file can have such a name; the name is shown with "\0" for the NUL,
    // since messages are C strings.
    std::string shown;
    for (char c : path) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    throw InputReadError(shown, "file name contains a NUL character", true);
  }
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) throw InputReadError(path, std::strerror(errno), true);
  std::string bytes;
  struct stat st;
  if (::fstat(f.fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw InputReadError(path, std::strerror(EISDIR), true);
    if (S_ISREG(st.st_mode) && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size));
  }
  if (int error = readAll(f.fd, bytes)) throw InputReadError(path, std::strerror(error), true);
  return decodeInputUtf8(bytes, path, true);
}

String readDescriptorUtf8(int fd, const std::string& name) {
  std::string bytes;
  if (int error = readAll(fd, bytes)) throw UncheckedIOError(name + ": could not read input: " + std::strerror(error));
  return decodeInputUtf8(bytes, name, false);
}

}  // namespace zd
