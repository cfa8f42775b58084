#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "TempDir.h"
#include "cli/InPlaceWriter.h"
#include "cli/InputReader.h"

namespace zd {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempDir;

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

Fd openFile(const std::string& path) { return Fd{::open(path.c_str(), O_RDONLY)}; }

std::vector<std::string> entries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(InputReaderTest, ReadsUtf8Exactly) {
  TempDir dir;
  std::string path = dir.write("A.java",
                               "\xEF\xBB\xBF"
                               "class A { String s = \"caf\xC3\xA9 \xF0\x9F\x98\x80\"; }\r\n");
  EXPECT_EQ(readFileUtf8(path), u"\uFEFFclass A { String s = \"caf\u00E9 \U0001F600\"; }\r\n");
  Fd in = openFile(dir.write("in", std::string("x\0y", 3)));
  EXPECT_EQ(readDescriptorUtf8(in.fd, STDIN_NAME), String(u"x\0y", 3));
}

TEST(InputReaderTest, MalformedBytesAreAFailureNamingTheInput) {
  struct Case {
    std::string bytes;
    size_t offset;
  };
  const std::vector<Case> cases = {
      {"ab\xFF", 2},           // not a lead byte
      {"\xC3", 0},             // cut short at the end
      {"a\xC3(", 1},           // missing continuation
      {"\xC0\xAF", 0},         // overlong
      {"xy\xED\xA0\x80", 2},   // surrogate
      {"\xF4\x90\x80\x80", 0}  // above U+10FFFF
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string path = dir.write("B.java", c.bytes);
    std::string reason = "malformed UTF-8 input at byte offset " + std::to_string(c.offset);
    try {
      readFileUtf8(path);
      ADD_FAILURE() << c.offset;
    } catch (const InputReadError& e) {
      EXPECT_EQ(e.name(), path);
      EXPECT_EQ(e.reason(), reason);
      EXPECT_EQ(e.line(), path + ": could not read file: " + reason);
    }
    for (std::string name : {std::string(STDIN_NAME), std::string("Assumed.java")}) {
      Fd in = openFile(dir.write("in", c.bytes));
      try {
        readDescriptorUtf8(in.fd, name);
        ADD_FAILURE() << name;
      } catch (const InputReadError& e) {
        EXPECT_EQ(e.line(), name + ": could not read input: " + reason);
      }
    }
  }
}

TEST(InputReaderTest, AFailingReadOfADescriptorIsNoInputError) {
  // A directory opens but cannot be read: a failure of the system, not of the
  // text, so it is not an InputReadError.
  TempDir dir;
  Fd in{::open(dir.path().c_str(), O_RDONLY)};
  ASSERT_GE(in.fd, 0);
  try {
    readDescriptorUtf8(in.fd, "Assumed.java");
    ADD_FAILURE() << "read a directory";
  } catch (const InputReadError& e) {
    ADD_FAILURE() << e.line();
  } catch (const UncheckedIOError& e) {
    EXPECT_EQ(std::string(e.what()), "Assumed.java: could not read input: Is a directory");
  }
}

TEST(InputReaderTest, UnreadableFiles) {
  TempDir dir;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {dir.file("missing.java"), "No such file or directory"},
      {dir.path().string(), "Is a directory"},
      {dir.file("missing/x.java"), "No such file or directory"},
      {std::string("a\0b.java", 8), "file name contains a NUL character"},
  };
  for (const auto& [path, reason] : cases) {
    try {
      readFileUtf8(path);
      ADD_FAILURE() << path;
    } catch (const InputReadError& e) {
      EXPECT_EQ(e.reason(), reason);
    }
  }
}

TEST(InPlaceWriterTest, ReplacesTheContentAndKeepsThePermissions) {
  TempDir dir;
  std::string path = dir.write("A.java", "class   A {}\n");
  ::chmod(path.c_str(), 0751);
  EXPECT_EQ(writeFileInPlace(path, StringView(u"class A {}\n// caf\u00E9\n")), std::nullopt);
  EXPECT_EQ(readBytes(path), "class A {}\n// caf\xC3\xA9\n");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0751u);
  EXPECT_EQ(entries(dir), std::vector<std::string>{"A.java"});
  // Writing the empty text empties the file.
  EXPECT_EQ(writeFileInPlace(path, std::string_view()), std::nullopt);
  EXPECT_EQ(readBytes(path), "");
}

TEST(InPlaceWriterTest, FollowsSymbolicLinks) {
  TempDir dir;
  fs::create_directory(dir.path() / "real");
  std::string target = dir.write("real/A.java", "old");
  std::string link = dir.file("Link.java");
  fs::create_symlink("real/A.java", link);
  EXPECT_EQ(writeFileInPlace(link, std::string_view("new")), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readBytes(target), "new");
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"Link.java", "real"}));
}

TEST(InPlaceWriterTest, FailuresLeaveTheOriginal) {
  TempDir dir;
  EXPECT_EQ(writeFileInPlace(dir.file("missing.java"), std::string_view("x")), "No such file or directory");
  EXPECT_EQ(writeFileInPlace(dir.path().string(), std::string_view("x")), "not a regular file");
  EXPECT_EQ(writeFileInPlace(std::string("a\0b", 3), std::string_view("x")), "file name contains a NUL character");
  EXPECT_TRUE(entries(dir).empty());
}

TEST(InPlaceWriterTest, WriteFailureMidwayLeavesTheOriginal) {
  // A file size limit makes the write itself fail, even for the superuser.
  TempDir dir;
  std::string path = dir.write("A.java", "original");
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  if (old.rlim_max != RLIM_INFINITY && old.rlim_max < 4096) GTEST_SKIP() << "file size limit already below 4096";
  void (*oldHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = {4096, old.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::optional<std::string> error = writeFileInPlace(path, std::string(100000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error, "File too large");
  EXPECT_EQ(readBytes(path), "original");
  EXPECT_EQ(entries(dir), std::vector<std::string>{"A.java"});
}

TEST(InPlaceWriterTest, ReadOnlyDirectoryOrFileLeavesTheOriginal) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as the superuser, who may write anywhere";
  TempDir dir;
  std::string path = dir.write("A.java", "original");
  ::chmod(path.c_str(), 0444);
  EXPECT_EQ(writeFileInPlace(path, std::string_view("new")), "Permission denied");
  EXPECT_EQ(readBytes(path), "original");
  ::chmod(path.c_str(), 0644);
  ::chmod(dir.path().c_str(), 0555);
  EXPECT_EQ(writeFileInPlace(path, std::string_view("new")), "Permission denied");
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(readBytes(path), "original");
  EXPECT_EQ(entries(dir), std::vector<std::string>{"A.java"});
}

}  // namespace
}  // namespace zd
