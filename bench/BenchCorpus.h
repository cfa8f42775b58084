// The real-world sources the benchmarks measure: ZD_BENCH_SOURCES when set,
// else a directory of the JDK's src.zip (unpacked once under the system's
// temporary directory), else the repository's examples. benchSources()
// reads every .java file below that directory, in path order, as UTF-16
// texts with their UTF-8 sizes; files that are not UTF-8 are left out.
// Header only: every bench/*.cpp is an executable of its own.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/Text.h"

namespace zd::bench {

namespace fs = std::filesystem;

// The src.zip of a JDK under /usr/lib/jvm, a JDK 25 first; empty if none.
inline fs::path jdkSourceZip() {
  std::vector<fs::path> zips;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator("/usr/lib/jvm", ignored)) {
    fs::path zip = entry.path() / "lib" / "src.zip";
    if (fs::exists(zip, ignored)) zips.push_back(zip);
  }
  std::sort(zips.begin(), zips.end(), [](const fs::path& a, const fs::path& b) {
    bool a25 = a.string().find("25") != std::string::npos;
    bool b25 = b.string().find("25") != std::string::npos;
    return a25 != b25 ? a25 : a < b;
  });
  return zips.empty() ? fs::path() : zips.front();
}

// The directory below which the benchmarks read their sources; `subdir` is a
// directory of the JDK's sources such as "java.base" or "java.base/java/util".
inline fs::path benchSourceDir(const std::string& subdir = "java.base") {
  if (const char* dir = std::getenv("ZD_BENCH_SOURCES")) return dir;
  fs::path unpacked = fs::temp_directory_path() / "zoruduzav-bench-sources";
  if (fs::exists(unpacked / subdir)) return unpacked / subdir;
  fs::path zip = jdkSourceZip();
  if (!zip.empty()) {
    std::string command = "unzip -qo '" + zip.string() + "' '" + subdir + "/*' -d '" + unpacked.string() + "'";
    if (std::system(command.c_str()) == 0 && fs::exists(unpacked / subdir)) return unpacked / subdir;
  }
  return fs::path(ZD_SOURCE_DIR) / "examples";
}

struct SourceFiles {
  std::vector<fs::path> paths;
  std::vector<String> texts;
  std::vector<size_t> sizes;  // UTF-8 bytes
  size_t bytes = 0;
};

inline SourceFiles readSources(const fs::path& dir) {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.path().extension() == ".java" && entry.is_regular_file()) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  SourceFiles out;
  for (const fs::path& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::optional<String> text = decodeUtf8(bytes.str());
    if (!text) continue;
    out.paths.push_back(path);
    out.bytes += bytes.str().size();
    out.sizes.push_back(bytes.str().size());
    out.texts.push_back(std::move(*text));
  }
  return out;
}

// The sources below benchSourceDir(subdir), read once per subdir.
inline const SourceFiles& benchSources(const std::string& subdir = "java.base") {
  static std::map<std::string, SourceFiles> read;
  auto it = read.find(subdir);
  if (it == read.end()) it = read.emplace(subdir, readSources(benchSourceDir(subdir))).first;
  return it->second;
}

}  // namespace zd::bench
