// Runs every case under tests/cases/reflow/. A case file holds '#' comment
// lines, optional settings, then ">>>", the Java text, "<<<" and the text
// after one reflow pass (the reflower's edits applied, without the layout
// that the driver runs after them). Settings:
//   limit: N        the column limit (120)
//   indent: N       the indent width of continuation lines (8)
//   lines: A-B      reflow only the 1-based lines A to B (may repeat)
//   crlf: yes       give both texts "\r\n" line endings
//   stable: no      the output need not come back unchanged from a second
//                   pass (say why in a comment)
// Every case also checks what the proof of a reflow pass checks: the input
// and the output, parsed with constant string concatenations folded, print
// the same tree.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Text.h"
#include "format/reflow/StringWrapper.h"
#include "format/Utils.h"
#include "frontend/tree/Pretty.h"

namespace zd {
namespace {

namespace fs = std::filesystem;

struct ReflowCase {
  std::string name;
  fs::path path;
  int columnLimit = 120;
  int indentWidth = 8;
  RangeSet lines;
  bool stable = true;
  String input;
  String expected;
};

void PrintTo(const ReflowCase& c, std::ostream* out) { *out << c.name; }

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

ReflowCase parseCase(const fs::path& path) {
  ReflowCase c;
  c.path = path;
  c.name = path.parent_path().filename().string() + "_" + path.stem().string();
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
      } else if (line.rfind("limit:", 0) == 0) {
        c.columnLimit = std::stoi(line.substr(6));
      } else if (line.rfind("indent:", 0) == 0) {
        c.indentWidth = std::stoi(line.substr(7));
      } else if (line.rfind("lines:", 0) == 0) {
        std::string range = line.substr(6);
        size_t dash = range.find('-');
        int from = std::stoi(range.substr(0, dash));
        int to = dash == std::string::npos ? from : std::stoi(range.substr(dash + 1));
        c.lines.add(Range::closed(from - 1, to - 1));
      } else if (line.rfind("crlf:", 0) == 0) {
        crlf = true;
      } else if (line.rfind("stable:", 0) == 0) {
        c.stable = line.find("no") == std::string::npos;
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
  auto joined = [&](const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + (crlf ? "\r\n" : "\n");
    return fromUtf8(out);
  };
  c.input = joined(input);
  c.expected = joined(expected);
  return c;
}

std::vector<ReflowCase> allCases() {
  std::vector<ReflowCase> cases;
  fs::path root = fs::path(ZD_TEST_DATA_DIR) / "cases" / "reflow";
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) cases.push_back(parseCase(f));
  return cases;
}

class ReflowCases : public ::testing::TestWithParam<ReflowCase> {};

String printedTree(StringView text) {
  return platform::printTree(StringWrapper::parse(text, true).getCompilationUnit());
}

StringWrapper::Source sourceOf(const ReflowCase& c, const String& text) {
  if (c.lines.isEmpty()) return StringWrapper::Source(text);
  return StringWrapper::Source(text, Utils::lineRangesToCharRanges(text, c.lines));
}

TEST_P(ReflowCases, OnePass) {
  const ReflowCase& c = GetParam();
  StringWrapper::Source source = sourceOf(c, c.input);
  StringWrapper::ReflowEdits edits = source.reflowReplacements(c.columnLimit, c.indentWidth);
  StringWrapper::Source after = source.apply(edits);
  EXPECT_EQ(toUtf8(after.text()), toUtf8(c.expected)) << c.path;
  EXPECT_EQ(toUtf8(printedTree(after.text())), toUtf8(printedTree(c.input))) << "the program changed";
  if (c.stable) {
    StringWrapper::ReflowEdits again = after.reflowReplacements(c.columnLimit, c.indentWidth);
    EXPECT_TRUE(after.unchangedBy(again)) << "a second pass changes it to\n" << toUtf8(after.apply(again).text());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReflowCases, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<ReflowCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zd
