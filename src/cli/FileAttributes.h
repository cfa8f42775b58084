// FileAttributes: gives a new file everything of an existing one that a
// rewrite must keep: owner, group, permission bits (setuid, setgid and
// sticky included) and extended attributes, where the system and the file
// system have them. A file whose attributes a new file cannot carry (an
// owner we cannot give away, a group we are not in, a macOS access control
// list or file flag) is to be rewritten in place instead; the copy says so
// rather than leaving a replacement that differs from the original.
#pragma once

#include <sys/stat.h>

namespace zd {

// Whether a new file could carry every attribute of the file open as `fd`,
// whose status is `st`, once copyFileAttributes has run.
bool attributesCopyable(int fd, const struct stat& st);

// Gives the file open as `copy` the owner, group, mode and extended
// attributes of the file open as `original` (status `st`), in that order,
// because changing the owner clears the setuid and setgid bits. Extended
// attributes the copy has and the original has not (an access control list
// inherited from the directory) are removed. Returns false when any of them
// could not be given, or the copy does not carry them afterwards.
bool copyFileAttributes(int original, const struct stat& st, int copy);

}  // namespace zd
