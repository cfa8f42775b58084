// The whole pipeline over a fixed sample of the JDK's sources: no errors,
// the same programs, and outputs that formatting leaves as they are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "JdkSample.h"

namespace zd {
namespace {

TEST(CorpusSampleTest, FormatsTheJdkSample) {
  std::filesystem::path jdk = testsupport::findJdk();
  if (jdk.empty()) GTEST_SKIP() << "no JDK 25 found under /usr/lib/jvm; the sample comes from its src.zip";
  std::filesystem::path sample = testsupport::jdkSample(jdk, ZD_BINARY_DIR);
  if (sample.empty()) GTEST_SKIP() << "could not unpack the JDK's src.zip";
  std::string out = (std::filesystem::path(ZD_BINARY_DIR) / "check-corpus.out").string();
  std::string command = "'" + std::string(ZD_BINARY_DIR) + "/tools/check-corpus' --executable '" +
                        std::string(ZD_BINARY_DIR) + "/zoruduzav' --known '" + std::string(ZD_SOURCE_DIR) +
                        "/tests/corpus/known-exceptions.txt' --show 50 '" + sample.string() + "' > '" + out + "' 2>&1";
  int status = std::system(command.c_str());
  std::ifstream in(out);
  std::stringstream report;
  report << in.rdbuf();
  EXPECT_EQ(status, 0) << report.str();
}

}  // namespace
}  // namespace zd
