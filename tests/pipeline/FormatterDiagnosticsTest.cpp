// The formatter reports a broken input where the JDK's compiler does: for
// each input of the parser's table of broken inputs
// (tests/frontend/parse/diagnostics), formatting fails with the table's
// first error, at its line and column, whatever the passes before parsing
// did to the text (modifier ordering moves words within a run).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/FormatterException.h"
#include "format/Formatter.h"
#include "frontend/parse/ParserTestSupport.h"
#include "java/JavaFormatterOptions.h"
#include "java/JavaParsing.h"

namespace zd {
namespace {

// "line:column message" of a table line "code line:column message".
std::string withoutCode(const std::string& expected) { return expected.substr(expected.find(' ') + 1); }

class FormatterDiagnosticsTest : public testing::TestWithParam<std::string> {};

TEST_P(FormatterDiagnosticsTest, FirstErrorIsTheJdks) {
  frontend::DiagnosticCase c = frontend::readDiagnosticCase(GetParam());
  std::vector<std::string> errors;
  for (const std::string& e : c.expected) {
    if (e.rfind(JavaParsing::kMissingReturnTypeCode, 0) != 0) errors.push_back(e);
  }
  if (errors.empty()) GTEST_SKIP() << "only the tolerated error: the input formats";
  Formatter formatter(JavaFormatterOptions::builder().build());
  try {
    formatter.formatSource(fromUtf8(c.input));
    FAIL() << "formatted without an error";
  } catch (const FormatterException& e) {
    const FormatterDiagnostic& d = e.diagnostics().front();
    std::string message;
    for (char ch : toUtf8(d.message())) message += ch == '\n' ? std::string("\\n") : std::string(1, ch);
    EXPECT_EQ(std::to_string(d.line()) + ":" + std::to_string(d.column()) + " " + message, withoutCode(errors[0]));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FormatterDiagnosticsTest, testing::ValuesIn(frontend::diagnosticCaseFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return frontend::caseTestName(info.param);
                         });

}  // namespace
}  // namespace zd
