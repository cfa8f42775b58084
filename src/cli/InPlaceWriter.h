// InPlaceWriter: rewrites one input file with its formatted text so that the
// file is never seen half-written. The text goes to a temporary file in the
// same directory, which is flushed to disk, given the original's permission
// bits (and, where allowed, its owner and group) and then renamed over the
// original. On any failure the temporary file is removed, the original is
// left as it was, and the reason is handed back for the driver to print.
// A symbolic link is followed: the file it points to is rewritten and the
// link stays a link.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Text.h"

namespace zd {

// Replaces the content of the existing file at `path` by `bytes`. Returns
// nothing on success, else the reason of the failure (such as "Permission
// denied"), without the file name.
std::optional<std::string> writeFileInPlace(const std::string& path, std::string_view bytes);

// The same for a text, written as UTF-8.
inline std::optional<std::string> writeFileInPlace(const std::string& path, StringView text) {
  return writeFileInPlace(path, std::string_view(toUtf8(text)));
}

}  // namespace zd
