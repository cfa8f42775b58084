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
#include <filesystem>
#include <memory>
#include <set>

#include "CaseFile.h"
#include "base/FormatterException.h"
#include "base/Text.h"
#include "format/Formatter.h"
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

FormatCase formatCase(const cases::CaseFile& file) {
  file.expectSettings({"javadoc", "unstable"});
  FormatCase c;
  c.name = cases::testName(file.path.parent_path().filename().string() + "_" + file.path.stem().string());
  c.path = file.path.string();
  c.formatJavadoc = file.setting("javadoc") == "yes";
  c.unstable = file.setting("unstable");
  c.input = file.input;
  c.expected = file.expected;
  return c;
}

std::vector<FormatCase> loadCases() {
  std::vector<fs::path> constructs;
  for (const auto& entry : fs::directory_iterator(fs::path(ZD_TEST_DATA_DIR) / "cases")) {
    if (entry.is_directory() && !kOtherRunners.contains(entry.path().filename().string())) {
      constructs.push_back(entry.path());
    }
  }
  std::sort(constructs.begin(), constructs.end());
  std::vector<FormatCase> out;
  for (const fs::path& construct : constructs) {
    for (const cases::CaseFile& file : cases::readCaseFiles(construct, ".txt", true)) out.push_back(formatCase(file));
  }
  return out;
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
  frontend::ParseResult result = frontend::parse(text);
  return frontend::printTree(result.getCompilationUnit());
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
  // The passes after formatting share a text that formatting left alone.
  auto expected = std::make_shared<const String>(c.expected);
  try {
    Formatter formatter(JavaFormatterOptions::builder().formatJavadoc(c.formatJavadoc).build());
    EXPECT_EQ(formatter.formatWhole(expected), expected) << c.path << ": not handed on as itself";
  } catch (const std::exception&) {
    // reported by format above
  }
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
