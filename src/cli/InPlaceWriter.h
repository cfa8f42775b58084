// InPlaceWriter: rewrites one input file with its formatted text, and only
// the file that was read. Just before writing it checks that the name still
// leads to the same unchanged file (FileSnapshot); otherwise nothing is
// written and the file, old or new, is left as it is. Every check and write
// goes through the directory's open descriptor, so no path is resolved twice
// and no symbolic link is followed that was not there when the file was read.
//
// The file keeps what it was. Where a new file can carry the same owner,
// group, mode and extended attributes, the file has a single link and its
// directory lets us create a file, the text goes to a temporary file in the
// same directory, flushed to disk and renamed over the original, so the file
// is never seen half-written. Otherwise (a file of another user, a hard
// link, a directory we may not write) the original itself is overwritten:
// the part beyond its old length first, so that a full disk or a file size
// limit is met before the old text is touched, then the rest, then cut to
// the new length and flushed; a failure part way puts the old text back. A
// symbolic link stays a link; the file it leads to is rewritten.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Text.h"
#include "cli/FileSnapshot.h"

namespace zd {

// Replaces the content of the file read as `snapshot` by `bytes`. Returns
// nothing on success, else the reason of the failure (such as "Permission
// denied", or FILE_CHANGED), without the file name.
std::optional<std::string> writeFileInPlace(const FileSnapshot& snapshot, std::string_view bytes);

// The same for a text, written as UTF-8.
inline std::optional<std::string> writeFileInPlace(const FileSnapshot& snapshot, StringView text) {
  return writeFileInPlace(snapshot, std::string_view(toUtf8(text)));
}

}  // namespace zd
