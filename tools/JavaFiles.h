// JavaFiles: the .java files the development tools work on. A directory
// stands for every regular .java file below it; any other path for itself.
#pragma once

#include <filesystem>
#include <vector>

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

}  // namespace zd::tools
