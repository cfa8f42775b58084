// Runs every case under tests/cases/javadoc/. A case file holds '#' comment
// lines, optional settings ("indent: N" for the block indent, "width: N" for
// the maximum line length, 120 when absent, "crlf: yes" to give the input
// "\r\n" line endings), then ">>>", the comment, "<<<" and the expected text.
// Each case is formatted and compared, and its expected text must format to
// itself.
#include <gtest/gtest.h>

#include "CaseFile.h"
#include "base/Text.h"
#include "javadoc/JavadocFormatter.h"

namespace zd::javadoc {
namespace {

struct JavadocCase {
  std::string name;
  int blockIndent = 0;
  int maxLineLength = 120;
  String input;
  String expected;
};

void PrintTo(const JavadocCase& c, std::ostream* out) { *out << c.name; }

// Neither text ends with a line break; crlf gives the input "\r\n" line
// endings, while the formatter always writes "\n".
JavadocCase javadocCase(const cases::CaseFile& file) {
  file.expectSettings({"indent", "width", "crlf"});
  JavadocCase c;
  c.name = file.name;
  c.blockIndent = std::stoi(file.setting("indent", "0"));
  c.maxLineLength = std::stoi(file.setting("width", "120"));
  c.input = cases::joinLines(file.inputLines, file.setting("crlf") == "yes" ? "\r\n" : "\n", false);
  c.expected = cases::joinLines(file.expectedLines, "\n", false);
  return c;
}

std::vector<JavadocCase> loadCases() {
  std::vector<JavadocCase> out;
  for (const cases::CaseFile& file : cases::readCaseFiles("javadoc")) out.push_back(javadocCase(file));
  return out;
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
