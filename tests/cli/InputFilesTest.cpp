/*
 * Checks strict UTF-8 reading of files and descriptors, and rewriting a file in place, on real
 * files in a temporary directory. A read can fill a FileSnapshot, and writeFileInPlace takes that
 * snapshot instead of a path, so a test can change the tree between the two calls and see whether
 * the write notices. Read failures arrive as exceptions; a write returns an optional reason, with
 * nullopt for success. The writer tests also list the directory afterwards, where a leftover
 * temporary file would show as an extra name.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "TempDir.h"
#include "cli/InPlaceWriter.h"
#include "cli/InputReader.h"

namespace zd {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempDir;

// Owns one descriptor and closes it at the end of the scope; the negative result of a failed open
// is skipped. A copy would close the same number a second time.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Returned as a temporary, which C++17 builds directly in the caller's variable, so the destructor
// runs once.
Fd openFile(const std::string& path) { return Fd{::open(path.c_str(), O_RDONLY)}; }

// Sorted because directory iteration has no set order. It does not descend, so a subdirectory
// counts as one name.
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
  // The byte order mark stays as U+FEFF and the line end stays \r\n: reading neither strips nor
  // normalizes.
  EXPECT_EQ(readFileUtf8(path), u"\uFEFFclass A { String s = \"caf\u00E9 \U0001F600\"; }\r\n");
  // File mode holds the bytes as read and decodes them in the task.
  std::string bytes = readFileBytes(path);
  EXPECT_EQ(bytes, readBytes(path));
  EXPECT_EQ(decodeCheckedUtf8(bytes), *decodeUtf8(bytes));
  // ASCII runs of every length up to 40, cut by a character of each length.
  for (const char* stop : {"\xC2\x80", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
    for (size_t n = 0; n <= 40; ++n) {
      // The tail of 0 to 16 letters varies where the text ends after the cut: n = 20 gives 20
      // bytes of 0x7F, the stop character and 3 letters.
      std::string run = std::string(n, '\x7F') + stop + std::string(n % 17, 'a');
      EXPECT_EQ(decodeCheckedUtf8(run), *decodeUtf8(run)) << n << " " << stop;
    }
  }
  // The explicit length 3 keeps the NUL and the y, which a plain C string would lose.
  Fd in = openFile(dir.write("in", std::string("x\0y", 3)));
  EXPECT_EQ(readDescriptorUtf8(in.fd, STDIN_NAME), String(u"x\0y", 3));
}

TEST(InputReaderTest, MalformedBytesAreAFailureNamingTheInput) {
  struct Case {
    std::string bytes;
    size_t offset;
  };
  const std::vector<Case> cases = {
      {"ab\xFF", 2},            // not a lead byte
      {"\xC3", 0},              // cut short at the end
      {"a\xC3(", 1},            // missing continuation
      {"\xC0\xAF", 0},          // overlong
      {"xy\xED\xA0\x80", 2},    // surrogate
      {"\xF4\x90\x80\x80", 0},  // above U+10FFFF
      // after runs of ASCII as long as the check takes at once, and longer
      {"abcdefgh\xFF", 8},
      {"abcdefghijklmnopq\xE2\x82", 17},
      {"abcdefg\xC3\xA9hijklmnop\xF0\x9F\x98", 18},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string path = dir.write("B.java", c.bytes);
    std::string reason = "malformed UTF-8 input at byte offset " + std::to_string(c.offset);
    try {
      readFileUtf8(path);
      // Reached only if nothing was thrown; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << c.offset;
    } catch (const InputReadError& e) {
      EXPECT_EQ(e.name(), path);
      EXPECT_EQ(e.reason(), reason);
      EXPECT_EQ(e.line(), path + ": could not read file: " + reason);
    }
    for (std::string name : {std::string(STDIN_NAME), std::string("Assumed.java")}) {
      // Opened anew for each name, since the previous read has moved its descriptor's position
      // past the start.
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
    // Stands before the other handler so that an InputReadError is reported here even if the two
    // types are related.
    ADD_FAILURE() << e.line();
  } catch (const UncheckedIOError& e) {
    EXPECT_EQ(std::string(e.what()), "Assumed.java: could not read input: Is a directory");
  }
}

TEST(InputReaderTest, UnreadableFiles) {
  // Reading for a later rewrite fails the same way.
  TempDir dir;
  fs::create_symlink("missing.java", dir.file("Dangling.java"));
  // A directory given by path is an InputReadError, unlike one read through a descriptor in the
  // test above. For the dangling link the reason is that of its missing target, because opening
  // follows the link.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {dir.file("missing.java"), "No such file or directory"},
      {dir.path().string(), "Is a directory"},
      {dir.file("missing/x.java"), "No such file or directory"},
      {dir.file("Dangling.java"), "No such file or directory"},
      {std::string("a\0b.java", 8), "file name contains a NUL character"},
  };
  for (const auto& [path, reason] : cases) {
    for (bool snapshot : {false, true}) {
      try {
        FileSnapshot read;
        snapshot ? readFileUtf8(path, read) : readFileUtf8(path);
        ADD_FAILURE() << path;
      } catch (const InputReadError& e) {
        EXPECT_EQ(e.reason(), reason) << path;
        EXPECT_EQ(e.name(), shownName(path));
      }
    }
  }
  // The NUL is shown as two characters, a backslash and a zero, so the name can be printed whole.
  EXPECT_EQ(shownName(std::string("a\0b.java", 8)), "a\\0b.java");
}

TEST(InputReaderTest, BoundedReads) {
  TempDir dir;
  std::string four = dir.write("four", "abcd");
  // The limit is inclusive: four bytes pass a limit of 4, and a limit of 3 gives nullopt instead
  // of an exception or a cut text.
  EXPECT_EQ(readFileBytesUtf8(four, 4), "abcd");
  EXPECT_EQ(readFileBytesUtf8(four, 3), std::nullopt);
  EXPECT_EQ(readFileBytesUtf8(dir.write("empty", ""), 0), "");
  if (fs::exists("/dev/zero")) {
    // This device never ends, so the read has to stop by counting what it got.
    EXPECT_EQ(readFileBytesUtf8("/dev/zero", 1 << 20), std::nullopt);
  }
  // Two bytes are within the limit, so here the malformed text is what fails, and it throws.
  EXPECT_THROW(readFileBytesUtf8(dir.write("bad", "a\xFF"), 10), InputReadError);
}

// Reads a file as in-place mode does, remembering what its name named.
FileSnapshot readForRewrite(const std::string& path) {
  FileSnapshot snapshot;
  readFileUtf8(path, snapshot);
  return snapshot;
}

TEST(InPlaceWriterTest, ReplacesTheContentAndKeepsThePermissions) {
  TempDir dir;
  std::string path = dir.write("A.java", "class   A {}\n");
  ::chmod(path.c_str(), 0751);
  EXPECT_EQ(writeFileInPlace(readForRewrite(path), StringView(u"class A {}\n// caf\u00E9\n")), std::nullopt);
  EXPECT_EQ(readBytes(path), "class A {}\n// caf\xC3\xA9\n");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0751u);
  EXPECT_EQ(entries(dir), std::vector<std::string>{"A.java"});
  // Writing the empty text empties the file.
  EXPECT_EQ(writeFileInPlace(readForRewrite(path), std::string_view()), std::nullopt);
  EXPECT_EQ(readBytes(path), "");
}

TEST(InPlaceWriterTest, ASymbolicLinkStaysALink) {
  TempDir dir;
  fs::create_directory(dir.path() / "real");
  std::string target = dir.write("real/A.java", "old");
  std::string link = dir.file("Link.java");
  fs::create_symlink("real/A.java", link);
  // Renaming a new file over the link's own path would turn the link into a regular file, so the
  // write has to land at the target.
  EXPECT_EQ(writeFileInPlace(readForRewrite(link), std::string_view("new")), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readBytes(target), "new");
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"Link.java", "real"}));
  EXPECT_EQ(fs::directory_iterator(dir.path() / "real")->path().filename(), "A.java");
}

// Every file under a directory with its content ("<pipe>" for a pipe), and
// every name a temporary file would have.
std::map<std::string, std::string> tree(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
    std::string name = fs::relative(e.path(), dir.path()).string();
    // Tested first because is_regular_file follows links and would record the target's content,
    // hiding that the name is a link. Directories get no entry of their own.
    if (e.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(e.path()).string();
    } else if (e.is_fifo()) {
      files[name] = "<pipe>";
    } else if (e.is_regular_file()) {
      files[name] = readBytes(e.path().string());
    }
  }
  return files;
}

TEST(InPlaceWriterTest, WritesNothingWhenTheNameNoLongerLeadsToTheFileRead) {
  // src/A.java, or src/A.java as a link to real/A.java, is read; then the
  // change happens; the write must find it and write nothing anywhere.
  struct Case {
    const char* what;
    bool link;
    std::function<void(const TempDir&)> change;
  };
  // Sets the access and modification times to one fixed second. With the 13 bytes of "class   B
  // {}\n" in place of the 13 read, size and modification time then match the snapshot's file; the
  // change time cannot be set by this call.
  auto setOldTime = [](const std::string& path) {
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  };
  // The rename puts a different file under the name, rather than new bytes in the old file.
  auto replaceWith = [](const TempDir& d, const std::string& name, const std::string& bytes) {
    d.write(name + ".new", bytes);
    fs::rename(d.file(name + ".new"), d.file(name));
  };
  // Three cases put identical bytes back under the same path (the copied directory, the link's
  // file, the link's directory), so comparing content alone could not tell them from the file
  // read.
  const std::vector<Case> cases = {
      {"edited within the same second, same size", false,
       [&](const TempDir& d) {
         d.write("src/A.java", "class   B {}\n");
         setOldTime(d.file("src/A.java"));
       }},
      {"saved by an editor", false, [&](const TempDir& d) { replaceWith(d, "src/A.java", "class   A { int x; }\n"); }},
      {"replaced by a link elsewhere", false,
       [](const TempDir& d) {
         fs::remove(d.file("src/A.java"));
         fs::create_symlink("../elsewhere/V.java", d.file("src/A.java"));
       }},
      {"removed", false, [](const TempDir& d) { fs::remove(d.file("src/A.java")); }},
      {"replaced by a pipe", false,
       [](const TempDir& d) {
         // A plain open of a pipe for writing waits for a reader, so a writer that opened the name
         // without looking would hang here.
         fs::remove(d.file("src/A.java"));
         ::mkfifo(d.file("src/A.java").c_str(), 0644);
       }},
      {"its directory replaced by a copy", false,
       [](const TempDir& d) {
         fs::rename(d.file("src"), d.file("src.old"));
         fs::create_directory(d.file("src"));
         d.write("src/A.java", "class   A {}\n");
       }},
      {"the link pointed elsewhere", true,
       [](const TempDir& d) {
         fs::remove(d.file("src/A.java"));
         fs::create_symlink("../elsewhere/V.java", d.file("src/A.java"));
       }},
      {"the link's file replaced", true, [&](const TempDir& d) { replaceWith(d, "real/A.java", "class   A {}\n"); }},
      {"the link's directory replaced by a link", true,
       [](const TempDir& d) {
         fs::rename(d.file("real"), d.file("real.old"));
         fs::create_directory_symlink("elsewhere", d.file("real"));
         d.write("elsewhere/A.java", "class   A {}\n");
       }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::create_directory(dir.path() / "src");
    fs::create_directory(dir.path() / "elsewhere");
    dir.write("elsewhere/V.java", "victim\n");
    if (c.link) {
      fs::create_directory(dir.path() / "real");
      dir.write("real/A.java", "class   A {}\n");
      fs::create_symlink("../real/A.java", dir.file("src/A.java"));
    } else {
      setOldTime(dir.write("src/A.java", "class   A {}\n"));
    }
    FileSnapshot read = readForRewrite(dir.file("src/A.java"));
    c.change(dir);
    // Taken after the change and before the write, so a touched victim, a changed file or a stray
    // temporary file makes the second tree differ.
    std::map<std::string, std::string> before = tree(dir);
    EXPECT_EQ(writeFileInPlace(read, std::string_view("class A {}\n")), FILE_CHANGED) << c.what;
    EXPECT_EQ(tree(dir), before) << c.what;
  }
}

TEST(InPlaceWriterTest, AHardLinkIsWrittenInPlace) {
  TempDir dir;
  std::string path = dir.write("A.java", "class   A {}\n");
  fs::create_hard_link(path, dir.file("B.java"));
  struct stat before, after;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  // The first text shrinks the file from 13 bytes to 11, so stale bytes at the end must be cut
  // off; the second grows it to 28. Each round reads a new snapshot because the previous write
  // changed the file.
  for (std::string text : {"class A {}\n", "class A {\n    int longer;\n}\n"}) {
    EXPECT_EQ(writeFileInPlace(readForRewrite(path), std::string_view(text)), std::nullopt);
    EXPECT_EQ(readBytes(dir.file("B.java")), text);
  }
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  // The same inode shows that the file was written, not replaced; a replacement would have left
  // B.java with the old content.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"A.java", "B.java"}));
}

TEST(InPlaceWriterTest, WriteFailureMidwayLeavesTheOriginal) {
  // A file size limit makes the write itself fail, even for the superuser:
  // in the temporary file, and then in the original, written in place.
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // The soft limit set below may not exceed the hard one.
  if (old.rlim_max != RLIM_INFINITY && old.rlim_max < 4096) GTEST_SKIP() << "file size limit already below 4096";
  for (bool hardLink : {false, true}) {
    TempDir dir;
    std::string path = dir.write("A.java", "original");
    if (hardLink) fs::create_hard_link(path, dir.file("B.java"));
    FileSnapshot read = readForRewrite(path);
    // By default this signal ends the process; when it is ignored, the write fails with an error
    // instead.
    void (*oldHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, so the old one can be put back without privileges.
    struct rlimit small = {4096, old.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 100000 bytes exceed the limit of 4096, so a write can begin but not finish. Limit and
    // handler are restored before the checks, which may print.
    std::optional<std::string> error = writeFileInPlace(read, std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, "File too large") << hardLink;
    // With the hard link the original itself was being overwritten, so its old bytes have to be
    // put back.
    EXPECT_EQ(readBytes(path), "original") << hardLink;
    EXPECT_EQ(entries(dir).size(), hardLink ? 2u : 1u);
  }
}

TEST(InPlaceWriterTest, AReadOnlyFileIsLeftAlone) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as the superuser, who may write anywhere";
  TempDir dir;
  std::string path = dir.write("A.java", "original");
  ::chmod(path.c_str(), 0444);
  // The directory is writable, so a rename over the file would succeed; the file's own mode has to
  // be respected.
  EXPECT_EQ(writeFileInPlace(readForRewrite(path), std::string_view("new")), "Permission denied");
  EXPECT_EQ(readBytes(path), "original");
  EXPECT_EQ(entries(dir), std::vector<std::string>{"A.java"});
}

TEST(InPlaceWriterTest, AWritableFileInADirectoryWeCannotWriteIsWrittenInPlace) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as the superuser, who may write anywhere";
  TempDir dir;
  std::string path = dir.write("A.java", "original");
  ::chmod(dir.path().c_str(), 0555);
  // No temporary file can be created in a directory of mode 0555, so the content goes straight
  // into the existing file.
  EXPECT_EQ(writeFileInPlace(readForRewrite(path), std::string_view("new")), std::nullopt);
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(readBytes(path), "new");
  EXPECT_EQ(entries(dir), std::vector<std::string>{"A.java"});
}

}  // namespace
}  // namespace zd
