// Runs every end-to-end case under tests/cases/<construct>/ (all but the
// directories that other runners read: javadoc, imports, unused-imports,
// reflow, reflow-driver and cli). A case file holds optional
// '#' comment lines, an optional "javadoc: yes" line (javadoc formatting on),
// an optional "unstable: REASON" line, ">>>", the Java input, "<<<" and the
// expected output; both texts end with a line break. Each case is formatted
// with the default options (javadoc formatting off unless the case asks for
// it) and compared with the expected text; the expected text must format to
// itself, or, in a case marked unstable by the formatting rules themselves,
// must not (so the mark goes once it does), and input and output must parse
// to the same printed tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "base/Text.h"
#include "format/Formatter.h"
#include "base/FormatterException.h"
#include "frontend/parse/JavaParser.h"
#include "frontend/tree/Pretty.h"

namespace zd {
namespace {

namespace fs = std::filesystem;

// Case directories that hold the cases of other runners.
const std::set<std::string> kOtherRunners = {"javadoc", "imports", "unused-imports", "reflow", "reflow-driver", "cli"};

struct FormatCase {
  std::string name;
  std::string path;
  bool formatJavadoc = false;
  std::string unstable;  // why formatting the expected text again changes it
  String input;
  String expected;
};

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.path; }

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string testName(const fs::path& path) {
  std::string name = path.parent_path().filename().string() + "_" + path.stem().string();
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

FormatCase parseCase(const fs::path& path) {
  FormatCase c;
  c.name = testName(path);
  c.path = path.string();
  std::istringstream in(readFile(path));
  std::string line;
  std::string input;
  std::string expected;
  int section = 0;
  while (std::getline(in, line)) {
    if (section == 0) {
      if (line == ">>>") {
        section = 1;
      } else if (line == "javadoc: yes") {
        c.formatJavadoc = true;
      } else if (line.starts_with("unstable: ")) {
        c.unstable = line.substr(10);
      } else if (!line.empty() && line[0] != '#') {
        ADD_FAILURE() << path << ": text before \">>>\" must be '#' comments or settings: " << line;
      }
    } else if (section == 1 && line == "<<<") {
      section = 2;
    } else {
      (section == 1 ? input : expected) += line + "\n";
    }
  }
  EXPECT_EQ(section, 2) << path << ": needs \">>>\" and \"<<<\"";
  c.input = fromUtf8(input);
  c.expected = fromUtf8(expected);
  return c;
}

std::vector<FormatCase> loadCases() {
  std::vector<FormatCase> cases;
  fs::path root = fs::path(ZD_TEST_DATA_DIR) / "cases";
  if (!fs::is_directory(root)) return cases;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".txt") continue;
    if (kOtherRunners.contains(entry.path().parent_path().filename().string())) continue;
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) cases.push_back(parseCase(file));
  return cases;
}

// Formats the text; a failure becomes the test's failure message.
String format(const String& text, bool formatJavadoc) {
  try {
    return Formatter(JavaFormatterOptions::builder().formatJavadoc(formatJavadoc).build()).formatSource(text);
  } catch (const FormatterException& e) {
    ADD_FAILURE() << "formatting failed: " << e.what();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "formatting failed unexpectedly: " << e.what();
  }
  return String();
}

String printedTree(const String& text) {
  platform::ParseResult result = platform::parse(text);
  return platform::printTree(result.getCompilationUnit());
}

class FormatCasesTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatCasesTest, FormatsAsExpected) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(toUtf8(format(c.input, c.formatJavadoc)), toUtf8(c.expected)) << c.path;
}

TEST_P(FormatCasesTest, ExpectedOutputIsStable) {
  const FormatCase& c = GetParam();
  if (!c.unstable.empty()) {
    EXPECT_NE(toUtf8(format(c.expected, c.formatJavadoc)), toUtf8(c.expected))
        << c.path << ": formats to itself now; drop its \"unstable\" line (" << c.unstable << ")";
    return;
  }
  EXPECT_EQ(toUtf8(format(c.expected, c.formatJavadoc)), toUtf8(c.expected)) << c.path;
}

TEST_P(FormatCasesTest, KeepsTheProgram) {
  const FormatCase& c = GetParam();
  String output = format(c.input, c.formatJavadoc);
  if (output.empty()) return;
  EXPECT_EQ(toUtf8(printedTree(output)), toUtf8(printedTree(c.input))) << c.path;
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatCasesTest, testing::ValuesIn(loadCases()),
                         [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zd
