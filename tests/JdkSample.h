// JdkSample: where the tests find a JDK 25 (the black-box oracle for tokens
// and trees) and a fixed sample of its sources, unpacked once into the build
// tree, and how a test reads one of its files. Tests that need them skip
// with a clear message when they are absent.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/Text.h"

namespace zd::testsupport {

// A JDK 25 with bin/javac and lib/src.zip under /usr/lib/jvm, or empty.
inline std::filesystem::path findJdk() {
  const std::filesystem::path preferred = "/usr/lib/jvm/temurin-25-jdk-amd64";
  if (std::filesystem::exists(preferred / "bin/javac") && std::filesystem::exists(preferred / "lib/src.zip")) {
    return preferred;
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/jvm", ec)) {
    if (entry.path().filename().string().find("25") != std::string::npos &&
        std::filesystem::exists(entry.path() / "bin/javac") && std::filesystem::exists(entry.path() / "lib/src.zip")) {
      return entry.path();
    }
  }
  return {};
}

// The fixed sample of the JDK's sources (java.base/java/util, java.compiler,
// jdk.jshell/jdk/jshell), unpacked once. Concurrent tests may call this: the
// sample is unpacked into a private directory and renamed into place.
inline std::filesystem::path jdkSample(const std::filesystem::path& jdk, const std::filesystem::path& binaryDir) {
  std::filesystem::path dir = binaryDir / "jdk-sample";
  if (std::filesystem::exists(dir / "java.base")) return dir;
  std::filesystem::path tmp = binaryDir / ("jdk-sample.tmp." + std::to_string(::getpid()));
  std::string command = "unzip -qo '" + (jdk / "lib/src.zip").string() + "' 'java.base/java/util/*' " +
                        "'java.compiler/*' 'jdk.jshell/jdk/jshell/*' -d '" + tmp.string() + "'";
  if (std::system(command.c_str()) != 0) return {};
  std::error_code ec;
  std::filesystem::rename(tmp, dir, ec);
  if (ec) std::filesystem::remove_all(tmp, ec);
  return std::filesystem::exists(dir / "java.base") ? dir : std::filesystem::path();
}

// A source file's text, decoded from UTF-8.
inline String readSource(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return fromUtf8(bytes.str());
}

}  // namespace zd::testsupport
