#include "cli/FileAttributes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#if defined(__linux__) || defined(__APPLE__)
#include <sys/xattr.h>
#define ZD_HAS_XATTR 1
#endif
#if defined(__APPLE__)
#include <sys/acl.h>
#endif

namespace zd {

namespace {

#if ZD_HAS_XATTR
// The two systems differ only in the position and option arguments macOS adds.
#if defined(__APPLE__)
ssize_t listNames(int fd, char* names, size_t size) { return ::flistxattr(fd, names, size, 0); }
ssize_t getValue(int fd, const char* name, void* value, size_t size) {
  return ::fgetxattr(fd, name, value, size, 0, 0);
}
int setValue(int fd, const char* name, const void* value, size_t size) {
  return ::fsetxattr(fd, name, value, size, 0, 0);
}
int removeValue(int fd, const char* name) { return ::fremovexattr(fd, name, 0); }
#else
ssize_t listNames(int fd, char* names, size_t size) { return ::flistxattr(fd, names, size); }
ssize_t getValue(int fd, const char* name, void* value, size_t size) { return ::fgetxattr(fd, name, value, size); }
int setValue(int fd, const char* name, const void* value, size_t size) { return ::fsetxattr(fd, name, value, size, 0); }
int removeValue(int fd, const char* name) { return ::fremovexattr(fd, name); }
#endif

bool unsupported(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

// The names of a file's extended attributes: none where the file system has
// none; nullopt when they cannot be listed.
std::optional<std::vector<std::string>> attributeNames(int fd) {
  for (;;) {
    ssize_t size = listNames(fd, nullptr, 0);
    if (size < 0) return unsupported(errno) ? std::optional(std::vector<std::string>()) : std::nullopt;
    std::vector<char> buffer(static_cast<size_t>(size));
    ssize_t got = size == 0 ? 0 : listNames(fd, buffer.data(), buffer.size());
    if (got < 0) {
      // The list grew in between.
      if (errno == ERANGE) continue;
      return std::nullopt;
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < static_cast<size_t>(got);) {
      std::string name(buffer.data() + i);
      i += name.size() + 1;
      if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
  }
}

std::optional<std::string> attributeValue(int fd, const std::string& name) {
  for (;;) {
    ssize_t size = getValue(fd, name.c_str(), nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<size_t>(size), '\0');
    ssize_t got = size == 0 ? 0 : getValue(fd, name.c_str(), value.data(), value.size());
    if (got < 0) {
      if (errno == ERANGE) continue;
      return std::nullopt;
    }
    value.resize(static_cast<size_t>(got));
    return value;
  }
}

bool copyExtendedAttributes(int original, int copy) {
  std::optional<std::vector<std::string>> names = attributeNames(original);
  std::optional<std::vector<std::string>> present = attributeNames(copy);
  if (!names || !present) return false;
  for (const std::string& name : *names) {
    std::optional<std::string> value = attributeValue(original, name);
    if (!value || setValue(copy, name.c_str(), value->data(), value->size()) != 0) return false;
  }
  for (const std::string& name : *present) {
    if (std::find(names->begin(), names->end(), name) == names->end() && removeValue(copy, name.c_str()) != 0) {
      return false;
    }
  }
  return true;
}
#else
// No extended attributes known to this system.
bool copyExtendedAttributes(int, int) { return true; }
#endif

}  // namespace

bool attributesCopyable([[maybe_unused]] int fd, [[maybe_unused]] const struct stat& st) {
#if defined(__APPLE__)
  // File flags (hidden, immutable, ...) and access control lists are no
  // extended attributes there, and a new file would not have them.
  if (st.st_flags != 0) return false;
  if (acl_t acl = ::acl_get_fd_np(fd, ACL_TYPE_EXTENDED)) {
    ::acl_free(acl);
    return false;
  }
#endif
  return true;
}

bool copyFileAttributes(int original, const struct stat& st, int copy) {
  if (::fchown(copy, st.st_uid, st.st_gid) != 0) return false;
  if (::fchmod(copy, st.st_mode & 07777) != 0) return false;
  if (!copyExtendedAttributes(original, copy)) return false;
  // A system may drop a bit it does not let us set (setgid for a group we
  // are not in) without failing.
  struct stat now;
  return ::fstat(copy, &now) == 0 && now.st_uid == st.st_uid && now.st_gid == st.st_gid &&
         (now.st_mode & 07777) == (st.st_mode & 07777);
}

}  // namespace zd
