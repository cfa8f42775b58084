#include "cli/InPlaceWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "cli/FileAttributes.h"
#include "cli/InterruptCleanup.h"

namespace zd {

namespace {

std::string reason(int error) { return std::strerror(error); }

bool writeAllAt(int fd, std::string_view bytes, size_t offset, int& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool readAll(int fd, std::string& bytes, int& error) {
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (n == 0) return true;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

// Makes a rename durable where the system allows it.
void syncDirectory(int dir) {
  int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

uint64_t seed() {
  uint64_t value = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                   (static_cast<uint64_t>(::getpid()) << 32);
  try {
    value ^= std::random_device()();
  } catch (const std::exception&) {
    // The clock and the process id are enough for names tried with O_EXCL.
  }
  return value;
}

// A new file with an unguessable name in a directory, removed when it goes
// out of scope unless it was renamed; a signal that ends the process while
// it exists removes it too.
class TemporaryFile {
 public:
  explicit TemporaryFile(int dir) : dir_(dir) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
      uint64_t r = random();
      std::string name = ".zoruduzav-";
      for (int i = 0; i < 6; ++i, r /= 62) name += letters[r % 62];
      std::memcpy(name_, name.c_str(), name.size() + 1);
      interrupt::holdTemporaryFile(dir_, name_);
      fd_ = UniqueFd(::openat(dir_, name_, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (fd_) return;
      interrupt::releaseTemporaryFile();
      if (errno != EEXIST) return;
    }
  }
  ~TemporaryFile() {
    if (!fd_) return;
    fd_.reset();
    if (!renamed_) ::unlinkat(dir_, name_, 0);
    interrupt::releaseTemporaryFile();
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool created() const { return static_cast<bool>(fd_); }
  int fd() const { return fd_.get(); }
  bool renameTo(const std::string& name) {
    renamed_ = ::renameat(dir_, name_, dir_, name.c_str()) == 0;
    return renamed_;
  }

 private:
  int dir_;
  UniqueFd fd_;
  char name_[32];
  bool renamed_ = false;
};

enum class Outcome { WRITTEN, CHANGED, IN_PLACE };

// Whether the entry of the file read is still that file, unchanged.
bool stillUnchanged(int dir, const FileSnapshot& snapshot) {
  struct stat st;
  return ::fstatat(dir, snapshot.file.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         snapshot.fileMarks.unchanged(st) && linkUnchanged(snapshot);
}

// Writes a new file and renames it over the original. Anything that keeps
// the new file from being what the original was, or from being written or
// renamed, leaves the writing to the in-place way.
Outcome replaceByRename(int dir, const FileSnapshot& snapshot, int original, const struct stat& st,
                        std::string_view bytes) {
  TemporaryFile temporary(dir);
  int error;
  if (!temporary.created() || !writeAllAt(temporary.fd(), bytes, 0, error) ||
      !copyFileAttributes(original, st, temporary.fd()) || ::fsync(temporary.fd()) != 0) {
    return Outcome::IN_PLACE;
  }
  if (!stillUnchanged(dir, snapshot)) return Outcome::CHANGED;
  if (!temporary.renameTo(snapshot.file.name)) return Outcome::IN_PLACE;
  syncDirectory(dir);
  return Outcome::WRITTEN;
}

// Puts the old text back after a failed overwrite, as far as it goes.
void restore(int fd, const std::string& old) {
  int ignored;
  if (writeAllAt(fd, old, 0, ignored) && ::ftruncate(fd, static_cast<off_t>(old.size())) == 0) ::fsync(fd);
}

std::optional<std::string> overwrite(int fd, const FileSnapshot& snapshot, const struct stat& st,
                                     const std::string& old, std::string_view bytes) {
  // A signal now would leave the file part old, part new.
  interrupt::DeferSignals defer;
  struct stat now;
  if (::fstat(fd, &now) != 0) return reason(errno);
  if (!snapshot.fileMarks.unchanged(now)) return std::string(FILE_CHANGED);
  int error = 0;
  if (bytes.size() > old.size() && !writeAllAt(fd, bytes.substr(old.size()), old.size(), error)) {
    if (::ftruncate(fd, static_cast<off_t>(old.size())) != 0) restore(fd, old);
    return reason(error);
  }
  if (!writeAllAt(fd, bytes.substr(0, std::min(old.size(), bytes.size())), 0, error)) {
    restore(fd, old);
    return reason(error);
  }
  if (bytes.size() < old.size() && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
    error = errno;
    restore(fd, old);
    return reason(error);
  }
  if (::fsync(fd) != 0) return reason(errno);
  // Writing clears the setuid and setgid bits for a writer without the
  // privilege to keep them; the owner may set them again.
  if (::fstat(fd, &now) == 0 && (now.st_mode & 07777) != (st.st_mode & 07777)) ::fchmod(fd, st.st_mode & 07777);
  return std::nullopt;
}

std::optional<std::string> rewrite(const FileSnapshot& snapshot, std::string_view bytes) {
  bool changed;
  UniqueFd dir = reopenDirectory(snapshot.file, changed);
  if (!dir) return changed ? std::string(FILE_CHANGED) : reason(errno);
  if (!linkUnchanged(snapshot)) return std::string(FILE_CHANGED);
  // Not following a link, and not waiting on a pipe put in the file's place.
  UniqueFd file(::openat(dir.get(), snapshot.file.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file) {
    int error = errno;
    // Gone, or something else than a file stands under the name now.
    if (error == ENOENT || error == ELOOP || error == EMLINK || error == EISDIR) return std::string(FILE_CHANGED);
    return reason(error);
  }
  struct stat st;
  if (::fstat(file.get(), &st) != 0) return reason(errno);
  if (!snapshot.fileMarks.sameFile(st)) return std::string(FILE_CHANGED);
  if (!S_ISREG(st.st_mode)) return std::string("not a regular file");
  if (!snapshot.fileMarks.unchanged(st)) return std::string(FILE_CHANGED);
  std::string old;
  int error;
  if (!readAll(file.get(), old, error)) return reason(error);
  // An edit within the resolution of the modification time shows here.
  if (old.size() != snapshot.contentSize || contentHash(old) != snapshot.contentHash) {
    return std::string(FILE_CHANGED);
  }
  if (st.st_nlink == 1 && attributesCopyable(file.get(), st)) {
    switch (replaceByRename(dir.get(), snapshot, file.get(), st, bytes)) {
      case Outcome::WRITTEN:
        return std::nullopt;
      case Outcome::CHANGED:
        return std::string(FILE_CHANGED);
      case Outcome::IN_PLACE:
        break;
    }
  }
  return overwrite(file.get(), snapshot, st, old, bytes);
}

// Whether the file read, found changed, now holds `bytes` anyway: written by
// this run under another spelling of its name, or by a second run.
bool holdsAlready(const FileSnapshot& snapshot, std::string_view bytes) {
  bool changed;
  UniqueFd dir = reopenDirectory(snapshot.file, changed);
  if (!dir) return false;
  UniqueFd file(::openat(dir.get(), snapshot.file.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st;
  std::string content;
  int error;
  return file && ::fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode) &&
         static_cast<size_t>(st.st_size) == bytes.size() && readAll(file.get(), content, error) && content == bytes;
}

}  // namespace

std::optional<std::string> writeFileInPlace(const FileSnapshot& snapshot, std::string_view bytes) {
  std::optional<std::string> failure = rewrite(snapshot, bytes);
  if (failure == FILE_CHANGED && holdsAlready(snapshot, bytes)) return std::nullopt;
  return failure;
}

}  // namespace zd
