// The table of broken inputs: each tests/frontend/parse/diagnostics/*.case
// file holds an input between ">>>" and "<<<" and, after "<<<", the error
// diagnostics the JDK's compiler reports for it, one per line as
// "code line:column message" (a "\n" in a message stands for a line break).
// ParserOracleTest checks the recorded lines against the JDK itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/parse/JavaParser.h"
#include "frontend/parse/ParserTestSupport.h"

namespace zd::frontend {
namespace {

class ParserDiagnosticsTest : public testing::TestWithParam<std::string> {};

TEST_P(ParserDiagnosticsTest, ReportsWhatTheJdkReports) {
  DiagnosticCase c = readDiagnosticCase(GetParam());
  ParseResult result = parse(fromUtf8(c.input));
  EXPECT_EQ(formatErrors(result), c.expected) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Table, ParserDiagnosticsTest, testing::ValuesIn(diagnosticCaseFiles()),
                         [](const testing::TestParamInfo<std::string>& info) { return caseTestName(info.param); });

}  // namespace
}  // namespace zd::frontend
