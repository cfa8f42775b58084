// The command line as a process, where a case needs more than files and
// arguments: a file size limit, a directory or a full device for standard
// input or output, generated inputs (the deepest nesting the parser takes,
// many files, long chains of argument files). The plain cases are data under
// tests/cases/cli/.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "java/CommandLineOptionsParser.h"
#include "java/TempDir.h"
#include "pipeline/Subprocess.h"
#include "platform/JavaParser.h"

namespace zd {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempDir;
using testsupport::ProcessResult;
using testsupport::ProcessSetup;

std::vector<std::string> filesIn(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

ProcessResult run(const TempDir& dir, std::vector<std::string> args, ProcessSetup setup = {}) {
  args.insert(args.begin(), testsupport::formatterExecutable());
  setup.directory = dir.path().string();
  ProcessResult r = testsupport::runProcess(args, setup);
  EXPECT_EQ(r.signal, 0) << r.describe() << "\n" << r.err;
  EXPECT_FALSE(r.timedOut);
  return r;
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(CommandLineProcessTest, InPlaceKeepsPermissionsAndLeavesNoTemporaryFile) {
  TempDir dir;
  std::string path = dir.write("A.java", "class   A {}\n");
  ASSERT_EQ(::chmod(path.c_str(), 0751), 0);
  ProcessResult r = run(dir, {"-i", "A.java"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readBytes(path), "class A {}\n");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0751u);
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"A.java"});
}

TEST(CommandLineProcessTest, FailedInPlaceWriteLeavesTheOriginal) {
  // A file size limit makes the write fail part way, even for the superuser.
  TempDir dir;
  std::string big = "class   Big {\n";
  for (int i = 0; i < 400; ++i) big += "int   field" + std::to_string(i) + ";\n";
  big += "}\n";
  std::string bigPath = dir.write("Big.java", big);
  std::string smallPath = dir.write("Small.java", "class   Small {}\n");
  ProcessSetup setup;
  setup.fileSizeLimit = 4096;
  ProcessResult r = run(dir, {"-i", "Big.java", "Small.java"}, setup);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "Big.java: could not write file: File too large\n");
  EXPECT_EQ(readBytes(bigPath), big);
  EXPECT_EQ(readBytes(smallPath), "class Small {}\n");
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"Big.java", "Small.java"}));
}

TEST(CommandLineProcessTest, UnreadableStandardInputIsAnUnexpectedFailure) {
  // A directory opens but cannot be read: no text at all, not an empty one.
  TempDir dir;
  int fd = ::open(dir.path().c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ProcessSetup setup;
  setup.inputFd = fd;
  ProcessResult r = run(dir, {"--aosp", "--assume-filename=A.java", "-"}, setup);
  ::close(fd);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // What was printed before the failure is not lost.
  EXPECT_EQ(r.err,
            "warning: flag \"--aosp\" is not supported, the style is always zoruduzav; remove it from the command "
            "line to get rid of this message\n"
            "Exception in thread \"main\" UncheckedIOException: A.java: could not read input: Is a directory\n");
}

TEST(CommandLineProcessTest, OutputThatCannotBeWrittenIsAFailure) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  TempDir dir;
  dir.write("A.java", "class   A {}\n");
  ProcessSetup setup;
  setup.outputFile = "/dev/full";
  for (std::vector<std::string> args : {std::vector<std::string>{"A.java"}, {"-n", "A.java"}}) {
    ProcessResult r = run(dir, args, setup);
    EXPECT_EQ(r.status, 2) << args[0];
    EXPECT_EQ(r.err, "<stdout>: could not write output: No space left on device\n") << args[0];
  }
}

TEST(CommandLineProcessTest, ResultsInCommandLineOrder) {
  // More files than workers; the first is by far the slowest and its text is
  // longer than the output buffer, so later results wait for it.
  TempDir dir;
  std::vector<std::string> args;
  std::string expected;
  std::string big = "class   F0 {\n";
  std::string bigFormatted = "class F0 {\n";
  for (int i = 0; i < 80000; ++i) {
    big += "int   f" + std::to_string(i) + ";\n";
    bigFormatted += "    int f" + std::to_string(i) + ";\n";
  }
  big += "}\n";
  bigFormatted += "}\n";
  for (int i = 0; i < 45; ++i) {
    std::string name = "F" + std::to_string(i) + ".java";
    dir.write(name, i == 0 ? big : "class   F" + std::to_string(i) + " {}\n");
    expected += i == 0 ? bigFormatted : "class F" + std::to_string(i) + " {}\n";
    args.push_back(name);
  }
  ProcessResult r = run(dir, args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(r.out == expected) << "the output differs; its length is " << r.out.size() << ", expected "
                                 << expected.size();
  args.insert(args.begin(), "-n");
  std::string names;
  for (size_t i = 1; i < args.size(); ++i) names += args[i] + "\n";
  EXPECT_EQ(run(dir, args).out, names);
}

#if defined(__SANITIZE_ADDRESS__)
#define ZD_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZD_ADDRESS_SANITIZER 1
#endif
#endif

TEST(CommandLineProcessTest, FewerWorkersWhenAddressSpaceIsShort) {
#ifdef ZD_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  // A limit under which fewer than the 20 workers start.
  TempDir dir;
  std::vector<std::string> args;
  std::string expected;
  for (int i = 0; i < 25; ++i) {
    std::string name = "F" + std::to_string(i) + ".java";
    dir.write(name, "class   F" + std::to_string(i) + " {}\n");
    expected += "class F" + std::to_string(i) + " {}\n";
    args.push_back(name);
  }
  ProcessSetup setup;
  setup.addressSpaceLimit = 1L << 30;
  ProcessResult r = run(dir, args, setup);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

// A construct nested n times.
struct Nesting {
  const char* name;
  std::string head, open, middle, close, tail;
  std::string text(int n) const {
    std::string s = head;
    for (int i = 0; i < n; ++i) s += open;
    s += middle;
    for (int i = 0; i < n; ++i) s += close;
    return s + tail;
  }
};

TEST(CommandLineProcessTest, DeepestNestingInFilesAndFromStandardInput) {
  // Nested calls take the most stack per level, more than a default thread
  // stack holds at the deepest nesting the parser accepts.
  const std::vector<Nesting> kinds = {
      {"calls", "class A { Object x = ", "f(A::m, ", "1", ")", "; }\n"},
      {"array initializers", "class A { Object x = ", "{", "", "}", "; }\n"},
      {"classes", "class A { ", "class B { ", "", "}", " }\n"},
  };
  TempDir dir;
  for (const Nesting& kind : kinds) {
    int n = platform::kMaxNestingDepth;
    while (n > 0 && platform::parse(fromUtf8(kind.text(n))).hasErrors()) --n;
    ASSERT_GT(n, platform::kMaxNestingDepth / 2) << kind.name;
    dir.write("Deep.java", kind.text(n));
    ProcessResult file = run(dir, {"Deep.java"});
    EXPECT_EQ(file.status, 0) << kind.name << " nested " << n << " deep: " << file.err;
    EXPECT_EQ(file.err, "") << kind.name;
    ProcessSetup setup;
    setup.input = kind.text(n);
    ProcessResult in = run(dir, {"-"}, setup);
    EXPECT_EQ(in.status, 0) << kind.name << ": " << in.err;
    EXPECT_TRUE(in.out == file.out) << kind.name << ": standard input and the file give different texts";

    // One level deeper is a clean error in both modes.
    dir.write("Deeper.java", kind.text(n + 1));
    ProcessResult deeper = run(dir, {"Deeper.java"});
    EXPECT_EQ(deeper.status, 2) << kind.name;
    EXPECT_NE(deeper.err.find("Deeper.java:1:"), std::string::npos) << deeper.err;
    EXPECT_NE(deeper.err.find("nested too deeply"), std::string::npos) << deeper.err;
    setup.input = kind.text(n + 1);
    ProcessResult deeperIn = run(dir, {"-"}, setup);
    EXPECT_EQ(deeperIn.status, 2) << kind.name;
    EXPECT_NE(deeperIn.err.find("<stdin>:1:"), std::string::npos) << deeperIn.err;
  }
}

TEST(CommandLineProcessTest, ArgumentFilesAreBounded) {
  TempDir dir;
  dir.write("A.java", "class A {}\n");
  // A chain of argument files deeper than allowed, each naming the next.
  const int depth = CommandLineOptionsParser::MAX_PARAMS_FILE_DEPTH + 1;
  for (int i = 0; i < depth; ++i) dir.write("a" + std::to_string(i), "@a" + std::to_string(i + 1) + "\n");
  dir.write("a" + std::to_string(depth), "A.java\n");
  ProcessResult r = run(dir, {"@a0"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(firstLine(r.err), "parameter files nested more than " +
                                  std::to_string(CommandLineOptionsParser::MAX_PARAMS_FILE_DEPTH) + " deep: a" +
                                  std::to_string(CommandLineOptionsParser::MAX_PARAMS_FILE_DEPTH));
  EXPECT_EQ(r.out, "");
  // The deepest chain allowed works.
  dir.write("a" + std::to_string(CommandLineOptionsParser::MAX_PARAMS_FILE_DEPTH - 1), "A.java\n");
  r = run(dir, {"-n", "@a0"});
  EXPECT_EQ(r.status, 0) << firstLine(r.err);
  EXPECT_EQ(r.err, "");

  // Too many arguments in all.
  std::string many;
  many.reserve(2 * CommandLineOptionsParser::MAX_EXPANDED_ARGUMENTS);
  for (int i = 0; i < CommandLineOptionsParser::MAX_EXPANDED_ARGUMENTS; ++i) many += "x\n";
  dir.write("many", many);
  r = run(dir, {"-n", "@many"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(firstLine(r.err), "too many arguments: the command line and its parameter files give more than " +
                                  std::to_string(CommandLineOptionsParser::MAX_EXPANDED_ARGUMENTS));

  // Too many argument files read, even when each is small and none nests.
  dir.write("empty", "");
  std::string wide;
  for (int i = 0; i <= CommandLineOptionsParser::MAX_PARAMS_FILES; ++i) wide += "@empty\n";
  dir.write("wide", wide);
  r = run(dir, {"@wide"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(firstLine(r.err), "too many parameter files: more than " +
                                  std::to_string(CommandLineOptionsParser::MAX_PARAMS_FILES) + " were read");
}

}  // namespace
}  // namespace zd
