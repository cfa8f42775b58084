// The command line under limits on its address space (as `ulimit -v` sets
// them), from little more than it needs to start up to plenty, over a few
// hundred real files and one nested as deep as the parser accepts: it never
// ends by a signal, every file is either formatted or named in an error, and
// with --set-exit-if-changed the status is 1 when every file was formatted
// (some changed) and 2 when some was not, never 1 for a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "JdkSample.h"
#include "TempDir.h"
#include "frontend/parse/JavaParser.h"
#include "pipeline/Subprocess.h"

namespace zd {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempDir;
using testsupport::ProcessResult;
using testsupport::ProcessSetup;

constexpr long kMiB = 1L << 20;

// The names of the files that an error line names, or the first line that
// is not such an error.
struct Errors {
  std::set<std::string> named;
  std::string unexpected;
};

Errors outOfMemoryErrors(const std::string& err) {
  Errors errors;
  std::istringstream lines(err);
  const std::string suffix = ": error: out of memory";
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > suffix.size() && line.ends_with(suffix)) {
      errors.named.insert(line.substr(0, line.size() - suffix.size()));
    } else if (errors.unexpected.empty()) {
      errors.unexpected = line;
    }
  }
  return errors;
}

class MemoryLimitTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef ZD_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves more address space than any of the limits";
#endif
    fs::path jdk = testsupport::findJdk();
    if (jdk.empty()) GTEST_SKIP() << "no JDK 25 found under /usr/lib/jvm; the files come from its src.zip";
    fs::path sample = testsupport::jdkSample(jdk, ZD_BINARY_DIR);
    if (sample.empty()) GTEST_SKIP() << "could not unpack the JDK's src.zip";
    // Small to medium files, in a fixed order.
    std::vector<fs::path> sources;
    for (const auto& e : fs::recursive_directory_iterator(sample)) {
      if (e.path().extension() == ".java" && e.file_size() >= 2048 && e.file_size() <= 24 * 1024) {
        sources.push_back(e.path());
      }
    }
    std::sort(sources.begin(), sources.end());
    ASSERT_GE(sources.size(), 200u);
    for (size_t i = 0; i < 200; ++i) {
      names_.push_back("F" + std::to_string(i) + ".java");
      fs::copy_file(sources[i * sources.size() / 200], dir_.path() / names_.back());
    }
    // Nested calls take the largest stack to lay out; the file changes.
    int n = frontend::kMaxNestingDepth;
    auto nested = [](int n) {
      std::string s = "class Deep { Object x = ";
      for (int i = 0; i < n; ++i) s += "f(A::m, ";
      s += "1";
      return s + std::string(n, ')') + "; }\n";
    };
    while (n > 0 && frontend::parse(fromUtf8(nested(n))).hasErrors()) --n;
    dir_.write("Deep.java", nested(n));
    names_.push_back("Deep.java");

    // What each file formats to, without a limit.
    TempDir reference;
    for (const std::string& name : names_) fs::copy_file(dir_.path() / name, reference.path() / name);
    ProcessResult r = run(reference, prefixed("-i"), {});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& name : names_) formatted_[name] = readBytes((reference.path() / name).string());
  }

  std::vector<std::string> prefixed(const std::string& flag) const {
    std::vector<std::string> args{flag};
    args.insert(args.end(), names_.begin(), names_.end());
    return args;
  }

  static ProcessResult run(const TempDir& dir, std::vector<std::string> args, ProcessSetup setup) {
    args.insert(args.begin(), testsupport::formatterExecutable());
    setup.directory = dir.path().string();
    return testsupport::runProcess(args, setup);
  }

  TempDir dir_;
  std::vector<std::string> names_;
  std::map<std::string, std::string> formatted_;
};

TEST_F(MemoryLimitTest, EveryFileFormattedOrNamedInAnError) {
  for (long limit : {100 * kMiB, 200 * kMiB, 400 * kMiB, 1024 * kMiB, 4096 * kMiB}) {
    SCOPED_TRACE("limit " + std::to_string(limit / kMiB) + " MB");
    ProcessSetup setup;
    setup.addressSpaceLimit = limit;
    ProcessResult r = run(dir_, prefixed("--set-exit-if-changed"), setup);
    ASSERT_EQ(r.signal, 0) << r.describe() << "\n" << r.err.substr(0, 2000);
    ASSERT_FALSE(r.timedOut);
    Errors errors = outOfMemoryErrors(r.err);
    EXPECT_EQ(errors.unexpected, "");
    EXPECT_EQ(r.status, errors.named.empty() ? 1 : 2) << r.err.substr(0, 2000);
    // The formatted files, in command-line order, and nothing else.
    std::string expected;
    for (const std::string& name : names_) {
      if (!errors.named.contains(name)) expected += formatted_[name];
    }
    EXPECT_TRUE(r.out == expected) << "the output differs from the files not named in an error; " << errors.named.size()
                                   << " named";
    // With room enough the workers' reserves leave the heap what it needs.
    if (limit >= 1024 * kMiB) {
      EXPECT_EQ(errors.named, std::set<std::string>{});
    }

    // Standard input: its text formatted, or the one error.
    setup.input = readBytes((dir_.path() / names_[0]).string());
    ProcessResult in = run(dir_, {"-"}, setup);
    ASSERT_EQ(in.signal, 0) << in.describe();
    if (in.status == 0) {
      EXPECT_TRUE(in.out == formatted_[names_[0]]);
    } else {
      EXPECT_EQ(in.status, 2);
      EXPECT_EQ(in.err, "<stdin>: error: out of memory\n");
      EXPECT_EQ(in.out, "");
    }
  }
}

}  // namespace
}  // namespace zd
