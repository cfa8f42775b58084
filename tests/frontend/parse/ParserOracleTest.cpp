// The parser against the JDK's compiler front end (tests/oracle/TreeDump.java,
// compiled into the build directory): the trees of a fixed sample of the
// JDK's own sources and of the small fixtures under
// tests/frontend/parse/trees, and the recorded expectations of the
// broken-input table. Skipped, with a message, where no JDK is installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "frontend/parse/JavaParser.h"
#include "frontend/parse/ParserTestSupport.h"
#include "testing/TreeDump.h"

namespace zd::frontend {
namespace {

namespace fs = std::filesystem;

const char* kExports =
    "--add-exports jdk.compiler/com.sun.tools.javac.file=ALL-UNNAMED "
    "--add-exports jdk.compiler/com.sun.tools.javac.parser=ALL-UNNAMED "
    "--add-exports jdk.compiler/com.sun.tools.javac.tree=ALL-UNNAMED "
    "--add-exports jdk.compiler/com.sun.tools.javac.util=ALL-UNNAMED";

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ParserOracleTest : public testing::Test {
 protected:
  void SetUp() override {
    jdk_ = findJdk();
    if (!jdk_) GTEST_SKIP() << "no JDK 25 found under /usr/lib/jvm (or JAVA_HOME): skipping the comparison with it";
    oracleDir_ = std::string(ZD_BINARY_DIR) + "/oracle";
    std::string source = std::string(ZD_SOURCE_DIR) + "/tests/oracle/TreeDump.java";
    std::string cls = oracleDir_ + "/TreeDump.class";
    if (!fs::exists(cls) || fs::last_write_time(cls) < fs::last_write_time(source)) {
      // Tests of this suite run at once in separate processes: each
      // compiles into a directory of its own and renames the classes into
      // place, so that none loads a class file another is still writing.
      std::string own = oracleDir_ + "/compiling-" + std::to_string(getpid());
      fs::create_directories(own);
      ASSERT_TRUE(runCommand(*jdk_ + "/bin/javac " + kExports + " -d " + own + " " + source));
      for (const fs::directory_entry& entry : fs::directory_iterator(own)) {
        fs::rename(entry.path(), oracleDir_ + "/" + entry.path().filename().string());
      }
      fs::remove_all(own);
    }
  }

  // The JDK's dump of the files, split by file.
  std::map<std::string, std::string> oracle(const std::vector<std::string>& files) {
    std::string list = fs::temp_directory_path().string() + "/zd-oracle-" + std::to_string(getpid()) + ".lst";
    {
      std::ofstream out(list);
      for (const auto& f : files) out << f << "\n";
    }
    auto output = runCommand(*jdk_ + "/bin/java " + kExports + " -cp " + oracleDir_ + " TreeDump @" + list);
    fs::remove(list);
    std::map<std::string, std::string> byFile;
    if (!output) return byFile;
    std::istringstream in(*output);
    std::string line;
    std::string current;
    while (std::getline(in, line)) {
      if (line.rfind("=== ", 0) == 0) {
        current = line.substr(4);
        byFile[current];
      } else {
        byFile[current] += line + "\n";
      }
    }
    return byFile;
  }

  std::optional<std::string> jdk_;
  std::string oracleDir_;
};

// The first line where two dumps differ, or nothing.
std::optional<std::string> firstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream e(expected);
  std::istringstream a(actual);
  std::string el;
  std::string al;
  for (int line = 1;; line++) {
    bool he = static_cast<bool>(std::getline(e, el));
    bool ha = static_cast<bool>(std::getline(a, al));
    if (!he && !ha) return std::nullopt;
    if (!he) el = "(end)";
    if (!ha) al = "(end)";
    if (el != al) return "line " + std::to_string(line) + ": expected [" + el + "], got [" + al + "]";
  }
}

TEST_F(ParserOracleTest, TreesOfJdkSourcesAgree) {
  // A fixed sample: every 40th source of the JDK's src.zip in name order.
  std::string zip = *jdk_ + "/lib/src.zip";
  auto names = runCommand("unzip -Z1 " + zip);
  if (!names) GTEST_SKIP() << "unzip is not available: skipping the sample of the JDK's sources";
  std::vector<std::string> entries;
  std::istringstream in(*names);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > 5 && line.compare(line.size() - 5, 5, ".java") == 0) entries.push_back(line);
  }
  std::sort(entries.begin(), entries.end());
  std::vector<std::string> sample;
  for (size_t i = 0; i < entries.size(); i += 40) sample.push_back(entries[i]);
  ASSERT_GT(sample.size(), 100u);
  std::string dir = fs::temp_directory_path().string() + "/zd-sample-" + std::to_string(getpid());
  fs::create_directories(dir);
  std::string listFile = dir + "/entries.lst";
  {
    std::ofstream out(listFile);
    for (const auto& e : sample) out << e << "\n";
  }
  ASSERT_TRUE(runCommand("cd " + dir + " && xargs unzip -q -o " + zip + " < entries.lst"));
  std::vector<std::string> files;
  for (const auto& e : sample) files.push_back(dir + "/" + e);
  auto expected = oracle(files);
  int differ = 0;
  for (const auto& f : files) {
    std::string ours;
    dumpParse(parse(fromUtf8(readAll(f))), ours);
    if (auto diff = firstDifference(expected[f], ours)) {
      differ++;
      ADD_FAILURE() << f << ": " << *diff;
    }
  }
  fs::remove_all(dir);
  EXPECT_EQ(differ, 0) << "of " << files.size() << " files";
}

// The lines of a dump that are to agree: all of them, or only the
// diagnostics when the JDK rejects the input for more than the tolerated
// missing return type (the trees of broken input are nobody's business).
std::string comparedLines(const std::string& dump, bool diagnosticsOnly) {
  if (!diagnosticsOnly) return dump;
  std::istringstream in(dump);
  std::string out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("DIAG ", 0) == 0) out += line + "\n";
  }
  return out;
}

bool rejects(const std::string& dump) {
  std::istringstream in(dump);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("DIAG ", 0) == 0 && line.rfind("DIAG compiler.err.invalid.meth.decl.ret.type.req", 0) != 0) {
      return true;
    }
  }
  return false;
}

// Small files, each one placement that the sample rarely or never shows:
// which declaration or unit a documentation comment belongs to, and what
// becomes of stray semicolons and text around the package, imports and a
// module declaration.
TEST_F(ParserOracleTest, TreesOfFixturesAgree) {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(std::string(ZD_TEST_DATA_DIR) + "/frontend/parse/trees")) {
    if (e.path().extension() == ".java") files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  auto expected = oracle(files);
  for (const auto& f : files) {
    std::string ours;
    dumpParse(parse(fromUtf8(readAll(f))), ours);
    bool diagnosticsOnly = rejects(expected[f]);
    if (auto diff =
            firstDifference(comparedLines(expected[f], diagnosticsOnly), comparedLines(ours, diagnosticsOnly))) {
      ADD_FAILURE() << f << ": " << *diff;
    }
  }
}

TEST_F(ParserOracleTest, RecordedDiagnosticsAreTheJdks) {
  std::string dir = fs::temp_directory_path().string() + "/zd-diagnostics-" + std::to_string(getpid());
  fs::create_directories(dir);
  std::vector<std::string> files;
  std::map<std::string, DiagnosticCase> cases;
  for (const std::string& path : diagnosticCaseFiles()) {
    DiagnosticCase c = readDiagnosticCase(path);
    std::string file = dir + "/" + fs::path(path).stem().string() + ".java";
    std::ofstream(file, std::ios::binary) << c.input;
    files.push_back(file);
    cases[file] = c;
  }
  auto dumps = oracle(files);
  for (const auto& f : files) {
    // The JDK's DIAG lines, unescaped as the case files write them.
    std::vector<std::string> jdk;
    std::istringstream in(dumps[f]);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("DIAG ", 0) != 0) continue;
      std::string text;
      for (size_t i = 5; i < line.size(); i++) {
        if (line.compare(i, 2, "\\u") == 0 && i + 6 <= line.size()) {
          int c = std::stoi(line.substr(i + 2, 4), nullptr, 16);
          if (c == '\n') {
            text += "\\n";
          } else {
            text += toUtf8(String(1, static_cast<char16_t>(c)));
          }
          i += 5;
        } else {
          text += line[i];
        }
      }
      jdk.push_back(text);
    }
    EXPECT_EQ(cases[f].expected, jdk) << f;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace zd::frontend
