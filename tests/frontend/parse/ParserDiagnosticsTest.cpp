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

namespace zd::platform {
namespace {

std::vector<std::string> caseFiles() {
  std::vector<std::string> files;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(ZD_TEST_DATA_DIR) + "/frontend/parse/diagnostics")) {
    if (e.path().extension() == ".case") files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class ParserDiagnosticsTest : public testing::TestWithParam<std::string> {};

TEST_P(ParserDiagnosticsTest, ReportsWhatTheJdkReports) {
  DiagnosticCase c = readDiagnosticCase(GetParam());
  ParseResult result = parse(fromUtf8(c.input));
  EXPECT_EQ(formatErrors(result), c.expected) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Table, ParserDiagnosticsTest, testing::ValuesIn(caseFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = std::filesystem::path(info.param).stem().string();
                           for (char& ch : name) {
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace zd::platform
