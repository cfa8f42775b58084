// Runs every case under tests/cases/javadoc/. A case file holds '#' comment
// lines, optional settings ("indent: N" for the block indent, "width: N" for
// the maximum line length, 120 when absent, "crlf: yes" to give the input
// "\r\n" line endings), then ">>>", the comment, "<<<" and the expected text.
// Each case is formatted and compared, and its expected text must format to
// itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Text.h"
#include "javadoc/JavadocFormatter.h"

namespace zd::javadoc {
namespace {

namespace fs = std::filesystem;

struct JavadocCase {
  std::string name;
  int blockIndent = 0;
  int maxLineLength = 120;
  String input;
  String expected;
};

void PrintTo(const JavadocCase& c, std::ostream* out) { *out << c.name; }

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

JavadocCase parseCase(const fs::path& path) {
  JavadocCase c;
  c.name = path.stem().string();
  for (char& ch : c.name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  std::istringstream in(readFile(path));
  std::string line;
  std::vector<std::string> input, expected;
  bool crlf = false;
  int section = 0;
  while (std::getline(in, line)) {
    if (section == 0) {
      if (line == ">>>") {
        section = 1;
      } else if (line.rfind("indent:", 0) == 0) {
        c.blockIndent = std::stoi(line.substr(7));
      } else if (line.rfind("width:", 0) == 0) {
        c.maxLineLength = std::stoi(line.substr(6));
      } else if (line.rfind("crlf:", 0) == 0) {
        crlf = true;
      } else if (!line.empty() && line[0] != '#') {
        ADD_FAILURE() << path << ": unknown setting " << line;
      }
    } else if (section == 1 && line == "<<<") {
      section = 2;
    } else {
      (section == 1 ? input : expected).push_back(line);
    }
  }
  EXPECT_EQ(section, 2) << path << ": needs >>> and <<<";
  auto joined = [](const std::vector<std::string>& lines, const char* separator) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) out += (i > 0 ? separator : "") + lines[i];
    return fromUtf8(out);
  };
  c.input = joined(input, crlf ? "\r\n" : "\n");
  c.expected = joined(expected, "\n");
  return c;
}

std::vector<JavadocCase> loadCases() {
  std::vector<JavadocCase> cases;
  fs::path dir = fs::path(ZD_TEST_DATA_DIR) / "cases" / "javadoc";
  if (!fs::is_directory(dir)) return cases;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) cases.push_back(parseCase(file));
  return cases;
}

class JavadocCasesTest : public testing::TestWithParam<JavadocCase> {};

TEST_P(JavadocCasesTest, FormatsAsExpected) {
  const JavadocCase& c = GetParam();
  JavadocFormatter formatter(c.maxLineLength);
  EXPECT_EQ(toUtf8(formatter.formatJavadoc(c.input, c.blockIndent)), toUtf8(c.expected));
}

TEST_P(JavadocCasesTest, ExpectedOutputIsStable) {
  const JavadocCase& c = GetParam();
  JavadocFormatter formatter(c.maxLineLength);
  EXPECT_EQ(toUtf8(formatter.formatJavadoc(c.expected, c.blockIndent)), toUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, JavadocCasesTest, testing::ValuesIn(loadCases()),
                         [](const testing::TestParamInfo<JavadocCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zd::javadoc
