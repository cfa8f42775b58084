// Every input under fuzz/regressions/ once broke a rule of the formatting
// entry points under the fuzzer; each now passes the fuzz target's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FormatChecks.h"

namespace zd {
namespace {

std::vector<std::filesystem::path> regressionInputs() {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(ZD_SOURCE_DIR) / "fuzz/regressions")) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzRegressionTest : public testing::TestWithParam<std::filesystem::path> {};

TEST_P(FuzzRegressionTest, PassesTheChecks) {
  std::ifstream in(GetParam(), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  for (const fuzz::CheckFailure& f : fuzz::checkInput(bytes.str())) ADD_FAILURE() << f.entryPoint << ": " << f.what;
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegressionTest, testing::ValuesIn(regressionInputs()),
                         [](const testing::TestParamInfo<std::filesystem::path>& info) {
                           std::string name = info.param.stem().string();
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace zd
