// Every input under fuzz/regressions/ once broke a rule of the formatting
// entry points under the fuzzer, every one under fuzz/regressions/javadoc/
// a rule of the javadoc formatter, and every one under
// fuzz/regressions/scan-derivation/ the derivation of a scan from the scan
// before some edits; each now passes its fuzz target's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/FormatChecks.h"
#include "testing/ScanDerivationChecks.h"

namespace zd {
namespace {

std::vector<std::filesystem::path> regressionInputs(const char* directory) {
  std::vector<std::filesystem::path> files;
  std::filesystem::path dir = std::filesystem::path(ZD_SOURCE_DIR) / directory;
  if (!std::filesystem::is_directory(dir)) return files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string testName(const testing::TestParamInfo<std::filesystem::path>& info) {
  std::string name = info.param.stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class FuzzRegressionTest : public testing::TestWithParam<std::filesystem::path> {};

TEST_P(FuzzRegressionTest, PassesTheChecks) {
  for (const fuzz::CheckFailure& f : fuzz::checkInput(readBytes(GetParam()))) {
    ADD_FAILURE() << f.entryPoint << ": " << f.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegressionTest, testing::ValuesIn(regressionInputs("fuzz/regressions")), testName);

class JavadocFuzzRegressionTest : public testing::TestWithParam<std::filesystem::path> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(JavadocFuzzRegressionTest);

TEST_P(JavadocFuzzRegressionTest, PassesTheChecks) {
  for (const fuzz::CheckFailure& f : fuzz::checkJavadoc(readBytes(GetParam()))) {
    ADD_FAILURE() << f.entryPoint << ": " << f.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, JavadocFuzzRegressionTest,
                         testing::ValuesIn(regressionInputs("fuzz/regressions/javadoc")), testName);

class ScanDerivationFuzzRegressionTest : public testing::TestWithParam<std::filesystem::path> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScanDerivationFuzzRegressionTest);

TEST_P(ScanDerivationFuzzRegressionTest, PassesTheChecks) {
  for (const fuzz::CheckFailure& f : fuzz::checkScanDerivation(readBytes(GetParam()))) {
    ADD_FAILURE() << f.entryPoint << ": " << f.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, ScanDerivationFuzzRegressionTest,
                         testing::ValuesIn(regressionInputs("fuzz/regressions/scan-derivation")), testName);

}  // namespace
}  // namespace zd
