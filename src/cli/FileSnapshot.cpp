/*
 * Records which file a name leads to and checks later that it still does. openForSnapshot opens
 * the file and notes its directory, its marks and any link; the caller reads from the descriptor
 * and passes the bytes to finishSnapshot, which compares the marks with a second fstat and adds
 * size and hash. Only then is the snapshot complete. Entries are looked up relative to an open
 * directory descriptor, so the steps of one check concern the same directory even if its path is
 * renamed meanwhile.
 */
#include "cli/FileSnapshot.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

namespace zd {

namespace {

struct timespec modificationTime(const struct stat& st) {
#if defined(__APPLE__)
  return st.st_mtimespec;
#else
  return st.st_mtim;
#endif
}

// Copies the text, as strerror may reuse its buffer for the next message.
std::string reason(int error) { return std::strerror(error); }

// The text of the symbolic link `name` in `dir`; nullopt and errno on failure.
std::optional<std::string> readLinkAt(int dir, const std::string& name) {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t n = ::readlinkat(dir, name.c_str(), buffer.data(), buffer.size());
    if (n < 0) return std::nullopt;
    // readlinkat does not report a cut text, so a full buffer may mean there is more: 255 bytes
    // are accepted at once, 256 are read again with room for 512.
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

// The real path of `name`, every symbolic link resolved.
std::optional<std::string> realPath(const std::string& name) {
  char* resolved = ::realpath(name.c_str(), nullptr);
  if (!resolved) return std::nullopt;
  std::string path(resolved);
  ::free(resolved);
  return path;
}

// Opens `path`'s directory and fills `entry`; -1 and the reason on failure.
UniqueFd openEntry(const std::string& path, DirectoryEntry& entry, std::string& error) {
  auto [directory, name] = splitPath(path);
  UniqueFd dir = openDirectory(directory);
  struct stat st;
  if (!dir || ::fstat(dir.get(), &st) != 0) {
    error = reason(errno);
    return UniqueFd();
  }
  entry = DirectoryEntry{directory, FileMarks::of(st), name};
  return dir;
}

}  // namespace

// Only the type bits of the mode are kept, so a change of permissions does not make it another
// file.
FileMarks FileMarks::of(const struct stat& st) {
  struct timespec modified = modificationTime(st);
  return FileMarks{st.st_dev,
                   st.st_ino,
                   static_cast<mode_t>(st.st_mode & S_IFMT),
                   st.st_size,
                   static_cast<int64_t>(modified.tv_sec),
                   modified.tv_nsec};
}

bool FileMarks::unchanged(const struct stat& st) const {
  struct timespec modified = modificationTime(st);
  return sameFile(st) && size == st.st_size && modifiedSeconds == static_cast<int64_t>(modified.tv_sec) &&
         modifiedNanoseconds == modified.tv_nsec;
}

std::pair<std::string, std::string> splitPath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  // For "a//b" slash is 2 and end moves back to 1, leaving "a"; for "/b" end is 0, which stands
  // for the root.
  size_t end = slash;
  // "a//b" has the directory "a"; "/b" and "//b" the root.
  while (end > 0 && path[end - 1] == '/') --end;
  return {end == 0 ? std::string("/") : path.substr(0, end), path.substr(slash + 1)};
}

UniqueFd openDirectory(const std::string& path) {
  int flags = O_DIRECTORY | O_CLOEXEC;
#if defined(O_PATH)
  UniqueFd dir(::open(path.c_str(), flags | O_PATH));
#elif defined(O_SEARCH)
  UniqueFd dir(::open(path.c_str(), flags | O_SEARCH));
#else
  UniqueFd dir;
  // Set by hand so that the fallback below runs.
  errno = EINVAL;
#endif
  // Where search-only opening is not known to this system, plain reading.
  if (!dir && errno == EINVAL) dir = UniqueFd(::open(path.c_str(), flags | O_RDONLY));
  return dir;
}

UniqueFd reopenDirectory(const DirectoryEntry& entry, bool& changed) {
  changed = false;
  UniqueFd dir = openDirectory(entry.directory);
  if (!dir) {
    // The path no longer leads to a directory, which counts as a change; other errors are left to
    // the caller in errno.
    changed = errno == ENOENT || errno == ENOTDIR;
    return dir;
  }
  struct stat st;
  if (::fstat(dir.get(), &st) != 0) return UniqueFd();
  // Size and time are not compared, because adding or removing any entry changes a directory's
  // modification time.
  if (!entry.directoryMarks.sameFile(st)) {
    changed = true;
    return UniqueFd();
  }
  return dir;
}

UniqueFd openForSnapshot(const std::string& name, FileSnapshot& snapshot, std::string& error) {
  snapshot = FileSnapshot{};
  snapshot.name = name;
  UniqueFd dir = openEntry(name, snapshot.entry, error);
  if (!dir) return dir;
  struct stat entry;
  if (::fstatat(dir.get(), snapshot.entry.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
    error = reason(errno);
    return UniqueFd();
  }
  if (S_ISLNK(entry.st_mode)) {
    std::optional<std::string> text = readLinkAt(dir.get(), snapshot.entry.name);
    std::optional<std::string> target = text ? realPath(name) : std::nullopt;
    if (!target) {
      error = reason(errno);
      return UniqueFd();
    }
    snapshot.link = FileSnapshot::Link{FileMarks::of(entry), *text};
    // From here dir is the directory of the resolved target, so the openat below opens the target
    // by its own name and not through the link.
    dir = openEntry(*target, snapshot.file, error);
    if (!dir) return dir;
  } else {
    snapshot.file = snapshot.entry;
  }
  UniqueFd file(::openat(dir.get(), snapshot.file.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!file) {
    // An entry that turned into a link since it was looked at.
    error = errno == ELOOP || errno == EMLINK ? FILE_CHANGED_WHILE_READ : reason(errno);
    return file;
  }
  struct stat st;
  if (::fstat(file.get(), &st) != 0) {
    error = reason(errno);
    return UniqueFd();
  }
  // Opening a directory for reading succeeds, so it has to be refused here.
  if (S_ISDIR(st.st_mode)) {
    error = reason(EISDIR);
    return UniqueFd();
  }
  // The name may have been given to another file between fstatat and openat. For a link, entry
  // describes the link itself, so finishSnapshot makes the check through linkUnchanged instead.
  if (!snapshot.link && !FileMarks::of(entry).sameFile(st)) {
    error = FILE_CHANGED_WHILE_READ;
    return UniqueFd();
  }
  snapshot.fileMarks = FileMarks::of(st);
  return file;
}

bool finishSnapshot(int fd, std::string_view bytes, FileSnapshot& snapshot, std::string& error) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    error = reason(errno);
    return false;
  }
  // A pipe or a device has no size to compare; it cannot be rewritten anyway.
  bool regular = S_ISREG(st.st_mode);
  // The byte count is compared as well, so a read that ended early is caught even when the marks
  // agree.
  if ((regular && (!snapshot.fileMarks.unchanged(st) || static_cast<size_t>(st.st_size) != bytes.size())) ||
      !linkUnchanged(snapshot)) {
    error = FILE_CHANGED_WHILE_READ;
    return false;
  }
  snapshot.fileMarks = FileMarks::of(st);
  snapshot.contentSize = bytes.size();
  snapshot.contentHash = contentHash(bytes);
  return true;
}

bool linkUnchanged(const FileSnapshot& snapshot) {
  if (!snapshot.link) return true;
  bool changed;
  UniqueFd dir = reopenDirectory(snapshot.entry, changed);
  if (!dir) return false;
  const char* name = snapshot.entry.name.c_str();
  struct stat link, target;
  if (::fstatat(dir.get(), name, &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode) ||
      !snapshot.link->marks.sameFile(link)) {
    return false;
  }
  // The text is compared besides the marks because a new link may get the inode of a removed one.
  // A failed read gives nullopt, which equals no text.
  std::optional<std::string> text = readLinkAt(dir.get(), snapshot.entry.name);
  // Following the link here only checks where it leads; nothing is written
  // through it.
  return text == snapshot.link->text && ::fstatat(dir.get(), name, &target, 0) == 0 &&
         snapshot.fileMarks.sameFile(target);
}

// The standard promises equal results only within one run of the program, so the hash must not be
// stored for a later run.
size_t contentHash(std::string_view bytes) { return std::hash<std::string_view>()(bytes); }

}  // namespace zd
