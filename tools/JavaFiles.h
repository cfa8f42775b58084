// JavaFiles: the .java files the development tools work on. A directory
// stands for every regular .java file below it; any other path for itself.
// A file is read whole, as bytes or as the text they encode.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/Text.h"

namespace zd::tools {

inline void collectJavaFiles(const std::filesystem::path& path, std::vector<std::filesystem::path>& out) {
  if (std::filesystem::is_directory(path)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
      if (entry.is_regular_file() && entry.path().extension() == ".java") out.push_back(entry.path());
    }
  } else {
    out.push_back(path);
  }
}

// The file's bytes; none when it cannot be read.
inline std::string readFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The file's text, or nothing when its bytes are not UTF-8.
inline std::optional<String> readJavaText(const std::filesystem::path& file) { return decodeUtf8(readFileBytes(file)); }

}  // namespace zd::tools
