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

#include <filesystem>

#include "CaseFile.h"
#include "base/Text.h"
#include "format/Utils.h"
#include "format/reflow/StringWrapper.h"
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

ReflowCase reflowCase(const cases::CaseFile& file) {
  file.expectSettings({"limit", "indent", "lines", "crlf", "stable"});
  ReflowCase c;
  c.path = file.path;
  c.name = cases::testName(file.path.parent_path().filename().string() + "_" + file.path.stem().string());
  c.columnLimit = std::stoi(file.setting("limit", "120"));
  c.indentWidth = std::stoi(file.setting("indent", "8"));
  for (const std::string& range : file.settingValues("lines")) {
    size_t dash = range.find('-');
    int from = std::stoi(range.substr(0, dash));
    int to = dash == std::string::npos ? from : std::stoi(range.substr(dash + 1));
    c.lines.add(Range::closed(from - 1, to - 1));
  }
  c.stable = file.setting("stable") != "no";
  c.input = file.input;
  c.expected = file.expected;
  return c;
}

std::vector<ReflowCase> allCases() {
  std::vector<ReflowCase> out;
  for (const cases::CaseFile& file :
       cases::readCaseFiles(fs::path(ZD_TEST_DATA_DIR) / "cases" / "reflow", ".txt", true)) {
    out.push_back(reflowCase(file));
  }
  return out;
}

class ReflowCases : public ::testing::TestWithParam<ReflowCase> {};

String printedTree(StringView text) {
  return frontend::printTree(StringWrapper::parse(text, true).getCompilationUnit());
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
