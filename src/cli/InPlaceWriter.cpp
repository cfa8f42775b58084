#include "cli/InPlaceWriter.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace zd {

namespace {

std::string reason(int error) { return std::strerror(error); }

// The directory part of a path, as a name that can be opened.
std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a path names, following symbolic links, so that rewriting it keeps
// the links in place.
std::optional<std::string> resolveTarget(const std::string& path, std::string& error) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    error = reason(errno);
    return std::nullopt;
  }
  if (!S_ISLNK(st.st_mode)) return path;
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) {
    error = reason(errno);
    return std::nullopt;
  }
  std::string target(resolved);
  ::free(resolved);
  return target;
}

bool writeAll(int fd, std::string_view bytes, int& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<std::string> writeFileInPlace(const std::string& path, std::string_view bytes) {
  if (path.find('\0') != std::string::npos) return std::string("file name contains a NUL character");
  std::string error;
  std::optional<std::string> target = resolveTarget(path, error);
  if (!target) return error;
  struct stat original;
  if (::stat(target->c_str(), &original) != 0) return reason(errno);
  if (!S_ISREG(original.st_mode)) return std::string("not a regular file");
  // A file the user may not write stays as it is, although renaming over it
  // would succeed in a writable directory.
  if (::access(target->c_str(), W_OK) != 0) return reason(errno);

  std::string dir = directoryOf(*target);
  std::string tmpl = (dir == "/" ? std::string() : dir) + "/.zoruduzav-XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return reason(errno);
  auto fail = [&](int err) -> std::optional<std::string> {
    if (fd >= 0) ::close(fd);
    ::unlink(name.data());
    return reason(err);
  };

  int err = 0;
  if (!writeAll(fd, bytes, err)) return fail(err);
  if (::fchmod(fd, original.st_mode & 07777) != 0) return fail(errno);
  if (::fchown(fd, original.st_uid, original.st_gid) != 0) {
    // Only the owner's group may be given away; otherwise the new file keeps
    // the writer as its owner, as a save by any editor that renames does.
  }
  if (::fsync(fd) != 0) return fail(errno);
  int closing = ::close(fd);
  fd = -1;
  if (closing != 0) return fail(errno);
  if (::rename(name.data(), target->c_str()) != 0) return fail(errno);

  // Make the rename itself durable where the system allows it.
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return std::nullopt;
}

}  // namespace zd
