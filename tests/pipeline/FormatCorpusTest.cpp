// Properties over a real-world corpus, the JDK sample: every file that
// parses formats without a failure, and its output parses to the same
// printed tree. Skips when no JDK is installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "JdkSample.h"
#include "core/Text.h"
#include "java/Formatter.h"
#include "platform/JavaParser.h"
#include "platform/Pretty.h"

namespace zd {
namespace {

namespace fs = std::filesystem;

std::optional<String> readSource(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return decodeUtf8(out.str());
}

TEST(FormatCorpusTest, JdkSampleFormatsAndKeepsItsPrograms) {
  fs::path jdk = testsupport::findJdk();
  if (jdk.empty()) GTEST_SKIP() << "no JDK 25 with lib/src.zip under /usr/lib/jvm";
  fs::path sample = testsupport::jdkSample(jdk, ZD_BINARY_DIR);
  if (sample.empty()) GTEST_SKIP() << "the JDK sample could not be unpacked";
  Formatter formatter;
  int formatted = 0;
  for (const auto& entry : fs::recursive_directory_iterator(sample)) {
    if (entry.path().extension() != ".java") continue;
    std::optional<String> text = readSource(entry.path());
    if (!text) continue;
    platform::ParseResult input = platform::parse(*text);
    if (input.hasErrors()) continue;
    String output;
    try {
      output = formatter.formatSource(*text);
    } catch (const std::exception& e) {
      ADD_FAILURE() << entry.path() << ": " << e.what();
      continue;
    }
    platform::ParseResult reparsed = platform::parse(output);
    EXPECT_FALSE(reparsed.hasErrors()) << entry.path();
    EXPECT_EQ(toUtf8(platform::printTree(reparsed.getCompilationUnit())),
              toUtf8(platform::printTree(input.getCompilationUnit())))
        << entry.path();
    formatted++;
  }
  EXPECT_GT(formatted, 100);
}

}  // namespace
}  // namespace zd
