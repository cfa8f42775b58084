// FileSnapshot: what a file name named when an input was read for in-place
// formatting, so that the file is rewritten only while the name still leads
// to that same, unchanged file. A name replaced by a symbolic link, a file
// saved by an editor, a directory swapped for another: each shows in the
// device, inode, size or modification time of the entries recorded here, or
// in the content, of which a hash is kept. A name that is a symbolic link is
// recorded twice: the link itself (and its text), and the file it led to in
// that file's own directory, so that a rewrite never follows a link again.
//
// Directories are opened again when they are needed and recognised by device
// and inode, rather than kept open: a run over thousands of files would
// otherwise hold thousands of descriptors.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zd {

// A descriptor, closed when it goes out of scope.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~UniqueFd() { reset(); }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Which file an entry is (device, inode and type: a removed file's inode
// may be given to the next one made) and what its last write left (size and
// modification time).
struct FileMarks {
  dev_t device = 0;
  ino_t inode = 0;
  mode_t type = 0;
  off_t size = 0;
  int64_t modifiedSeconds = 0;
  long modifiedNanoseconds = 0;

  static FileMarks of(const struct stat& st);
  bool sameFile(const struct stat& st) const {
    return device == st.st_dev && inode == st.st_ino && type == (st.st_mode & S_IFMT);
  }
  bool unchanged(const struct stat& st) const;
};

// An entry of a directory: the directory's path as it was opened, the
// directory's marks, and the entry's name in it.
struct DirectoryEntry {
  std::string directory;
  FileMarks directoryMarks;
  std::string name;
};

struct FileSnapshot {
  // The name as given.
  std::string name;
  // Where the name stands.
  DirectoryEntry entry;
  // When the name was a symbolic link: the link's marks and text.
  struct Link {
    FileMarks marks;
    std::string text;
  };
  std::optional<Link> link;
  // Where the file read stands: the same as `entry` unless the name was a
  // link, else the resolved target.
  DirectoryEntry file;
  FileMarks fileMarks;
  // The content read.
  size_t contentSize = 0;
  size_t contentHash = 0;
};

// The message of a file found changed between reading and writing.
inline constexpr const char* FILE_CHANGED = "the file changed while it was being formatted";
// The message of a file found changed while it was being read.
inline constexpr const char* FILE_CHANGED_WHILE_READ = "the file changed while it was being read";

// The directory part of a path ("." when it has none) and its last component.
std::pair<std::string, std::string> splitPath(const std::string& path);

// Opens a directory for the *at calls and fstat only (no read permission
// needed where the system allows that); -1 and errno on failure.
UniqueFd openDirectory(const std::string& path);

// Opens the directory of `entry` again and checks it is the one recorded.
// Gives -1 with `changed` set when it is another one (or gone), -1 with
// errno when it cannot be opened for another reason.
UniqueFd reopenDirectory(const DirectoryEntry& entry, bool& changed);

// Opens the file `name` names for reading and records in `snapshot` what the
// name named. On failure gives -1 and the reason in `error`.
UniqueFd openForSnapshot(const std::string& name, FileSnapshot& snapshot, std::string& error);

// Completes the snapshot once `bytes`, the whole content, were read from
// `fd`: a file that changed while it was read is a failure (false, reason
// in `error`).
bool finishSnapshot(int fd, std::string_view bytes, FileSnapshot& snapshot, std::string& error);

// Whether the name of a snapshot taken of a symbolic link is still that
// link, with the same text, leading to the same file. True for a snapshot
// of a name that was no link.
bool linkUnchanged(const FileSnapshot& snapshot);

size_t contentHash(std::string_view bytes);

}  // namespace zd
