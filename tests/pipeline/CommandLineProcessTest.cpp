// The command line as a process, where a case needs more than files and
// arguments: a file size limit, a directory or a full device for standard
// input or output, generated inputs (the deepest nesting the parser takes,
// many files, long chains of argument files), files of other users, files
// changed while the run goes, signals. The plain cases are data under
// tests/cases/cli/.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__) || defined(__APPLE__)
#include <sys/xattr.h>
#endif

#include "TempDir.h"
#include "cli/CommandLineOptionsParser.h"
#include "frontend/parse/JavaParser.h"
#include "pipeline/Subprocess.h"

namespace zd {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::TempDir;
using testsupport::ProcessResult;
using testsupport::ProcessSetup;

// Runs the formatter executable on files in a fresh TempDir and compares the exit status, the
// output streams and the bytes left on disk with expected values, often built by the loop that
// also builds the input. Tests whose working directory is the TempDir go through run(), which also
// expects that the process neither died by a signal nor timed out. The test that feeds a pipe
// calls runProcess() itself to work in a subdirectory, and the signal test forks through
// startFormatter() because it must stop and signal the child while it runs. For in-place writes,
// temporaryFiles() or a sorted listing of the directory shows whether anything was left behind.
std::vector<std::string> filesIn(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Takes the arguments by value, so the executable put in front of them does not reach the caller's
// vector. The working directory is overwritten whatever the setup held, so that relative names
// such as "A.java" resolve in the TempDir. The checks are EXPECT, since ASSERT cannot return from
// a function that has a result.
ProcessResult run(const TempDir& dir, std::vector<std::string> args, ProcessSetup setup = {}) {
  args.insert(args.begin(), testsupport::formatterExecutable());
  setup.directory = dir.path().string();
  ProcessResult r = testsupport::runProcess(args, setup);
  EXPECT_EQ(r.signal, 0) << r.describe() << "\n" << r.err;
  EXPECT_FALSE(r.timedOut);
  return r;
}

// Its first line; at most 500 bytes of it, so that a failure shows no
// megabyte of text.
std::string firstLine(const std::string& text) { return text.substr(0, std::min<size_t>(text.find('\n'), 500)); }

TEST(CommandLineProcessTest, InPlaceKeepsPermissionsAndLeavesNoTemporaryFile) {
  TempDir dir;
  std::string path = dir.write("A.java", "class   A {}\n");
  // Has execute bits and differs for owner, group and others, so a replacement file created with
  // ordinary default permissions would not match it.
  ASSERT_EQ(::chmod(path.c_str(), 0751), 0);
  ProcessResult r = run(dir, {"-i", "A.java"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readBytes(path), "class A {}\n");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type but keeps setuid, setgid and sticky next to the nine permission
  // bits, so a stray special bit fails too.
  EXPECT_EQ(st.st_mode & 07777, 0751u);
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"A.java"});
}

TEST(CommandLineProcessTest, FailedInPlaceWriteLeavesTheOriginal) {
  // A file size limit makes the write fail part way, even for the superuser.
  TempDir dir;
  std::string big = "class   Big {\n";
  // Gives about 6300 bytes of input, and more once each field is indented, so the text cannot fit
  // in the 4096 set below, while Small.java does.
  for (int i = 0; i < 400; ++i) big += "int   field" + std::to_string(i) + ";\n";
  big += "}\n";
  std::string bigPath = dir.write("Big.java", big);
  std::string smallPath = dir.write("Small.java", "class   Small {}\n");
  ProcessSetup setup;
  setup.fileSizeLimit = 4096;
  // The failing file comes first: Small.java must still be formatted after it, and the status must
  // still report the failure.
  ProcessResult r = run(dir, {"-i", "Big.java", "Small.java"}, setup);
  EXPECT_EQ(r.status, 2);
  // This is the system's text for EFBIG. Going over the limit also raises SIGXFSZ, which ends a
  // process by default; run() expects no signal, so the failure has to arrive as a write error.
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
  // The assumed name is what the error message below shows in place of standard input. The
  // descriptor stays the test's own and is closed once the run is over.
  ProcessResult r = run(dir, {"--aosp", "--assume-filename=A.java", "-"}, setup);
  ::close(fd);
  // Status 1 sets this apart from the failures reported with 2 elsewhere in these tests, such as a
  // file that cannot be written.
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
  // Formatted text and the list of names from -n both go to standard output, so a failed write
  // must be noticed for each. The device opens normally and refuses the bytes with ENOSPC, so
  // opening it tells nothing.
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
  // The formatted text comes to about 1.27 million bytes, against some 12 for each of the other 44
  // files.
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
  // Compared with EXPECT_TRUE so that a failure prints two lengths and not both texts, each over a
  // megabyte.
  EXPECT_TRUE(r.out == expected) << "the output differs; its length is " << r.out.size() << ", expected "
                                 << expected.size();
  // The first run had no -i, so the files are still unformatted and -n must list every one of
  // them. The option now sits at index 0, which is why the names start at 1.
  args.insert(args.begin(), "-n");
  std::string names;
  for (size_t i = 1; i < args.size(); ++i) names += args[i] + "\n";
  EXPECT_EQ(run(dir, args).out, names);
}

// Uses lstat, so for a symbolic link it describes the link and not its target.
struct stat statOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// The temporary files an in-place write would leave, in the directory and
// the directories in it.
std::vector<std::string> temporaryFiles(const TempDir& dir) {
  // Goes into subdirectories because the file behind a link may be in one, such as real/A.java.
  // The prefix must match the one the formatter uses: with another, checks for an empty list would
  // prove nothing, and the signal test would report that it never caught a file.
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
    if (e.path().filename().string().starts_with(".zoruduzav-")) found.push_back(e.path().string());
  }
  return found;
}

#if defined(__APPLE__)
// The macOS call takes a position and options where the Linux one takes just flags, hence two
// versions. False, as on a file system without such attributes, makes the case that needs it be
// skipped.
bool setAttribute(const std::string& path, const char* name, const std::string& value) {
  return ::setxattr(path.c_str(), name, value.data(), value.size(), 0, 0) == 0;
}
std::string attribute(const std::string& path, const char* name) {
  char buffer[256];
  ssize_t n = ::getxattr(path.c_str(), name, buffer, sizeof buffer, 0, 0);
  return n < 0 ? "<none>" : std::string(buffer, static_cast<size_t>(n));
}
#elif defined(__linux__)
bool setAttribute(const std::string& path, const char* name, const std::string& value) {
  return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}
std::string attribute(const std::string& path, const char* name) {
  char buffer[256];
  ssize_t n = ::getxattr(path.c_str(), name, buffer, sizeof buffer);
  return n < 0 ? "<none>" : std::string(buffer, static_cast<size_t>(n));
}
#else
bool setAttribute(const std::string&, const char*, const std::string&) { return false; }
std::string attribute(const std::string&, const char*) { return "<none>"; }
#endif

const char* const UNFORMATTED = "class   A {}\n";
const char* const FORMATTED = "class A {}\n";

// One way of finding A.java before "-i A.java"; `check` looks at the
// directory afterwards, `before` being A.java's status before the run.
struct KeepCase {
  const char* what;
  // Needs the superuser: to give files to another user, or to run the
  // formatter as one (`asNobody`).
  bool root;
  bool asNobody;
  // Must leave an A.java behind when it returns true, because its status is read right after.
  std::function<bool(const TempDir&)> prepare;  // false: not possible here
  std::function<void(const TempDir&, const struct stat& before)> check;
  int status;
  std::string err;
};

// Runs the cases whose `root` equals the argument, so the two tests calling this share the table
// and no case runs twice. For each, prepare() sets up the directory, A.java's status is taken, the
// formatter runs, and check() compares.
void runKeepCases(bool root) {
  struct passwd* nobody = ::getpwnam("nobody");
  // The entry from getpwnam lives in storage that later lookups may overwrite, so the ids are
  // copied at once. Without such a user the plain number serves, as chown needs no account behind
  // an id.
  const uid_t otherUid = nobody ? nobody->pw_uid : 65534;
  const gid_t otherGid = nobody ? nobody->pw_gid : 65534;
  auto formatted = [](const TempDir& d, const std::string& name) { EXPECT_EQ(readBytes(d.file(name)), FORMATTED); };
  // An equal inode shows that the bytes were written into the existing file; a new file renamed
  // over it would have another one. The lambda refers to locals of this function, as do several
  // cases, so the table must not outlive the call.
  auto sameInode = [&](const TempDir& d, const struct stat& before) {
    formatted(d, "A.java");
    EXPECT_EQ(statOf(d.file("A.java")).st_ino, before.st_ino) << "not written in place";
  };
  const std::vector<KeepCase> cases = {
      {"a hard link", false, false,
       [](const TempDir& d) {
         // Both names share one inode. Renaming a new file over A.java would leave B.java with the
         // old text, which the check would see.
         fs::create_hard_link(d.write("A.java", UNFORMATTED), d.file("B.java"));
         return true;
       },
       [&](const TempDir& d, const struct stat& before) {
         sameInode(d, before);
         formatted(d, "B.java");
       },
       0, ""},
      {"a symbolic link", false, false,
       [](const TempDir& d) {
         fs::create_directory(d.path() / "real");
         d.write("real/A.java", UNFORMATTED);
         fs::create_symlink("real/A.java", d.file("A.java"));
         return true;
       },
       [&](const TempDir& d, const struct stat&) {
         // A rename onto the link's own name would turn it into a regular file and leave
         // real/A.java unformatted, so the link, its target text and the file behind it are all
         // checked.
         EXPECT_TRUE(fs::is_symlink(d.file("A.java")));
         EXPECT_EQ(fs::read_symlink(d.file("A.java")), "real/A.java");
         formatted(d, "real/A.java");
       },
       0, ""},
      {"an extended attribute", false, false,
       [](const TempDir& d) { return setAttribute(d.write("A.java", UNFORMATTED), "user.zd-test", "kept"); },
       [&](const TempDir& d, const struct stat&) {
         formatted(d, "A.java");
         EXPECT_EQ(attribute(d.file("A.java"), "user.zd-test"), "kept");
       },
       0, ""},
      {"another user's file, setuid and setgid", true, false,
       [&](const TempDir& d) {
         std::string path = d.write("A.java", UNFORMATTED);
         // The owner first: changing it clears the two bits.
         return ::chown(path.c_str(), otherUid, otherGid) == 0 && ::chmod(path.c_str(), 06755) == 0;
       },
       [&](const TempDir& d, const struct stat&) {
         formatted(d, "A.java");
         struct stat st = statOf(d.file("A.java"));
         EXPECT_EQ(st.st_uid, otherUid);
         EXPECT_EQ(st.st_gid, otherGid);
         EXPECT_EQ(st.st_mode & 07777, 06755u);
       },
       0, ""},
      {"the sticky bit", true, false,
       [](const TempDir& d) { return ::chmod(d.write("A.java", UNFORMATTED).c_str(), 01644) == 0; },
       [&](const TempDir& d, const struct stat&) {
         formatted(d, "A.java");
         EXPECT_EQ(statOf(d.file("A.java")).st_mode & 07777, 01644u);
       },
       0, ""},
      {"a file of another user we may write", true, true,
       [&](const TempDir& d) {
         std::string path = d.write("A.java", UNFORMATTED);
         // The file stays the superuser's while the directory goes to the other user. That user
         // could replace the file, but the new one would belong to them, so the owner can be kept
         // only by writing in place.
         return ::chmod(path.c_str(), 0666) == 0 && ::chown(d.path().c_str(), otherUid, otherGid) == 0;
       },
       [&](const TempDir& d, const struct stat& before) {
         sameInode(d, before);
         EXPECT_EQ(statOf(d.file("A.java")).st_uid, before.st_uid);
       },
       0, ""},
      {"a writable file in a directory we cannot write", true, true,
       [&](const TempDir& d) {
         std::string path = d.write("A.java", UNFORMATTED);
         // The reverse: the file belongs to the user running the formatter, but mode 0755 keeps
         // them from creating anything in the superuser's directory, so no temporary file is
         // possible there.
         return ::chown(path.c_str(), otherUid, otherGid) == 0 && ::chmod(d.path().c_str(), 0755) == 0;
       },
       sameInode, 0, ""},
      {"a file we may not write", true, true,
       [&](const TempDir& d) {
         std::string path = d.write("A.java", UNFORMATTED);
         // Owning the directory would let this user rename a new file over the read-only one. The
         // write must be refused all the same, with the text unchanged.
         return ::chown(path.c_str(), otherUid, otherGid) == 0 && ::chmod(path.c_str(), 0444) == 0 &&
                ::chown(d.path().c_str(), otherUid, otherGid) == 0;
       },
       [](const TempDir& d, const struct stat&) { EXPECT_EQ(readBytes(d.file("A.java")), UNFORMATTED); }, 2,
       "A.java: could not write file: Permission denied\n"},
  };
  for (const KeepCase& c : cases) {
    if (c.root != root) continue;
    TempDir dir;
    if (!c.prepare(dir)) {
      std::cout << "skipped \"" << c.what << "\": not possible on this file system\n";
      continue;
    }
    // Taken after prepare(), whose chown and links are part of the starting state, and before the
    // run that could change the inode.
    struct stat before = statOf(dir.file("A.java"));
    ProcessSetup setup;
    if (c.asNobody) {
      setup.uid = otherUid;
      setup.gid = otherGid;
    }
    ProcessResult r = run(dir, {"-i", "A.java"}, setup);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_EQ(r.err, c.err) << c.what;
    c.check(dir, before);
    EXPECT_EQ(temporaryFiles(dir), std::vector<std::string>()) << c.what;
  }
}

TEST(CommandLineProcessTest, InPlaceKeepsTheFileWhatItWas) { runKeepCases(false); }

TEST(CommandLineProcessTest, InPlaceKeepsOwnersAndModes) {
  if (::geteuid() != 0) GTEST_SKIP() << "not the superuser: cannot give files to another user or run as one";
  runKeepCases(true);
}

// Opens the pipe for writing once the formatter opens it for reading,
// within a minute; -1 when it never does.
int openWhenRead(const std::string& fifo) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < deadline) {
    // Without a reader, a non-blocking open of a pipe for writing fails with ENXIO, so success
    // means that the formatter has the pipe open. A blocking open would hang for good if that
    // never happened. The flag is cleared afterwards so that writes behave normally.
    int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) {
      ::fcntl(fd, F_SETFL, 0);
      return fd;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return -1;
}

TEST(CommandLineProcessTest, InPlaceWritesOnlyTheFileItRead) {
  // "-i A.java Z.java", Z.java being a pipe: once the formatter opens it,
  // A.java has been read, and A.java is changed before Z.java is given its
  // text. The formatted A.java must then be written nowhere.
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> change;
    std::string after;  // A.java afterwards
  };
  const std::string edited = "class   A { int edited; }\n";
  const std::vector<Case> cases = {
      {"nothing changed", [](const TempDir&) {}, FORMATTED},
      {"replaced by a link elsewhere",
       [](const TempDir& d) {
         // The link is made under another name and renamed over A.java, so there is no moment
         // without an A.java. Writing through the path would now overwrite V.java outside src.
         fs::create_symlink("../elsewhere/V.java", d.file("src/A.new"));
         fs::rename(d.file("src/A.new"), d.file("src/A.java"));
       },
       "victim\n"},
      {"saved by an editor",
       [&](const TempDir& d) {
         // Gives A.java a new inode with new text, as many editors do on saving; the next case
         // keeps the inode and changes the content.
         d.write("src/A.new", edited);
         fs::rename(d.file("src/A.new"), d.file("src/A.java"));
       },
       edited},
      {"edited in place", [](const TempDir& d) { std::ofstream(d.file("src/A.java"), std::ios::app) << "// edited\n"; },
       std::string(UNFORMATTED) + "// edited\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::create_directory(dir.path() / "src");
    fs::create_directory(dir.path() / "elsewhere");
    dir.write("elsewhere/V.java", "victim\n");
    dir.write("src/A.java", UNFORMATTED);
    std::string fifo = dir.file("src/Z.java");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Must be running before runProcess(), which returns when the formatter ends, while the
    // formatter waits on the pipe for its text. Closing the descriptor gives it the end of that
    // text.
    std::thread feeder([&] {
      int fd = openWhenRead(fifo);
      if (fd < 0) return;
      c.change(dir);
      // These 11 bytes are already formatted, so the pipe adds nothing to the expected status or
      // messages.
      EXPECT_EQ(::write(fd, "class Z {}\n", 11), 11);
      ::close(fd);
    });
    ProcessSetup setup;
    setup.directory = dir.file("src");
    // Longer than the minute openWhenRead() waits, so the feeder gives up before the process is
    // timed out.
    setup.timeoutSeconds = 120;
    std::vector<std::string> args = {testsupport::formatterExecutable(), "-i", "A.java", "Z.java"};
    ProcessResult r = testsupport::runProcess(args, setup);
    // The feeder uses `dir` and `c` by reference, so it has to end before the results are read and
    // the directory goes away.
    feeder.join();
    // Follows from the expected text: the untouched case ends as FORMATTED, and the other three,
    // holding "victim\n", the edited class or the appended line, must each be reported with status
    // 2.
    bool changed = c.after != FORMATTED;
    EXPECT_EQ(r.status, changed ? 2 : 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.err, changed ? "A.java: could not write file: the file changed while it was being formatted\n" : "")
        << c.what;
    EXPECT_EQ(readBytes(dir.file("src/A.java")), c.after) << c.what;
    EXPECT_EQ(readBytes(dir.file("elsewhere/V.java")), "victim\n") << c.what;
    EXPECT_EQ(temporaryFiles(dir), std::vector<std::string>()) << c.what;
  }
}

// Starts the formatter with `args` in `dir`, its output thrown away and the
// three signals at their defaults, as from an interactive shell.
pid_t startFormatter(const TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> all = {testsupport::formatterExecutable()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `all`, which must not change from here to execv. All of
  // this is built before the fork, because a child of a process with threads may safely call
  // little more than plain system functions.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string directory = dir.path().string();
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    // Ends with 126 when the setup fails and 127 when the program cannot be started. _exit skips
    // the exit handlers and buffered output inherited from the test process.
    if (::chdir(directory.c_str()) != 0 || null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 1) < 0 ||
        ::dup2(null, 2) < 0) {
      ::_exit(126);
    }
    // An ignored signal stays ignored across execv, for example SIGHUP under nohup, and the
    // formatter would then behave otherwise than under a shell.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(sig, SIG_DFL);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

TEST(CommandLineProcessTest, ASignalDuringInPlaceLeavesNoTemporaryFile) {
  // Many files to rewrite; the formatter is stopped while a temporary file
  // exists, given the signal and let go: it must remove the file and end
  // with the signal, every file old or new, none cut short.
  std::string big = "class   A {\n";
  std::string bigFormatted = "class A {\n";
  for (int i = 0; i < 5000; ++i) {
    big += "int   f" + std::to_string(i) + ";\n";
    bigFormatted += "    int f" + std::to_string(i) + ";\n";
  }
  big += "}\n";
  bigFormatted += "}\n";
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    bool caught = false;
    // Whether a temporary file is seen depends on timing, so an attempt that ends without one is
    // repeated in a new directory, up to 20 times.
    for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
      TempDir dir;
      std::vector<std::string> args = {"-i"};
      for (int i = 0; i < 100; ++i) {
        args.push_back("F" + std::to_string(i) + ".java");
        dir.write(args.back(), big);
      }
      pid_t pid = startFormatter(dir, args);
      ASSERT_GT(pid, 0);
      int status = 0;
      for (;;) {
        // The formatter finished before a temporary file was seen. It has been reaped here, so its
        // pid must not be signalled any more.
        if (::waitpid(pid, &status, WNOHANG) == pid) break;
        if (temporaryFiles(dir).empty()) continue;
        ::kill(pid, SIGSTOP);
        // SIGSTOP takes effect some time after kill returns, so this waits for the stop. If the
        // process ended instead, it is reaped and the loop must be left.
        if (::waitpid(pid, &status, WUNTRACED) == pid && !WIFSTOPPED(status)) break;
        // Looks again because the file may have been renamed between the first look and the stop.
        // Now that the process stands still, the answer holds; the signal sent next stays pending
        // and is delivered when SIGCONT lets it go on.
        if (!temporaryFiles(dir).empty()) {
          caught = true;
          ::kill(pid, sig);
        }
        ::kill(pid, SIGCONT);
        if (caught) {
          ASSERT_EQ(::waitpid(pid, &status, 0), pid);
          break;
        }
      }
      if (!caught) continue;
      // Requires death by the very signal, so cleaning up and then exiting with an ordinary status
      // would fail.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << ::strsignal(sig) << ": status " << status;
      EXPECT_EQ(temporaryFiles(dir), std::vector<std::string>()) << ::strsignal(sig);
      for (size_t i = 1; i < args.size(); ++i) {
        std::string text = readBytes(dir.file(args[i]));
        EXPECT_TRUE(text == big || text == bigFormatted) << args[i] << " is cut short: " << text.size() << " bytes";
      }
    }
    EXPECT_TRUE(caught) << ::strsignal(sig) << ": never caught a temporary file in flight";
  }
}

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
  // 1 GiB of address space, of which every thread's stack reserves a part. Workers that cannot
  // start must cost neither results nor their order.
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
    // Starts at the parser's limit and goes down to the first depth without errors, since
    // surrounding constructs may use up levels too. The check that follows keeps a parser that
    // refuses nearly everything from passing with a trivial depth.
    int n = frontend::kMaxNestingDepth;
    while (n > 0 && frontend::parse(fromUtf8(kind.text(n))).hasErrors()) --n;
    ASSERT_GT(n, frontend::kMaxNestingDepth / 2) << kind.name;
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
    // n + 1 is the depth the search refused last, or one above the limit if it accepted its first
    // try.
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
  // The last allowed file was just rewritten to name A.java, so the chain ends there. A.java is
  // formatted already, and -n leaves it untouched.
  r = run(dir, {"-n", "@a0"});
  EXPECT_EQ(r.status, 0) << firstLine(r.err);
  EXPECT_EQ(r.err, "");

  // Too many arguments in all.
  std::string many;
  many.reserve(2 * CommandLineOptionsParser::MAX_EXPANDED_ARGUMENTS);
  // The file alone gives exactly the maximum; -n on the command line takes the total over it.
  for (int i = 0; i < CommandLineOptionsParser::MAX_EXPANDED_ARGUMENTS; ++i) many += "x\n";
  dir.write("many", many);
  r = run(dir, {"-n", "@many"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(firstLine(r.err), "too many arguments: the command line and its parameter files give more than " +
                                  std::to_string(CommandLineOptionsParser::MAX_EXPANDED_ARGUMENTS));

  // Too many argument files read, even when each is small and none nests.
  dir.write("empty", "");
  std::string wide;
  // Runs one time more than the limit, and "wide" itself is read as well. The files named are
  // empty, so neither the argument nor the byte bound can be what stops it.
  for (int i = 0; i <= CommandLineOptionsParser::MAX_PARAMS_FILES; ++i) wide += "@empty\n";
  dir.write("wide", wide);
  r = run(dir, {"@wide"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(firstLine(r.err), "too many parameter files: more than " +
                                  std::to_string(CommandLineOptionsParser::MAX_PARAMS_FILES) + " were read");

  // Too many bytes: one file without end, or a small one read over and over.
  const std::string bound = std::to_string(CommandLineOptionsParser::MAX_PARAMS_BYTES);
  if (fs::exists("/dev/zero")) {
    // The device has no end and no useful size, so the bound has to be applied while reading.
    r = run(dir, {"-n", "@/dev/zero"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(firstLine(r.err), "parameter file larger than " + bound + " bytes: /dev/zero");
  }
  dir.write("token", std::string(1 << 20, 'x') + "\n");
  std::string again;
  // Each read gives a little over 1 MiB. With a bound of 64 MiB this would make 65 references,
  // enough to pass it in total although one "token" fits, hence the message that says "in all".
  for (size_t i = 0; i <= CommandLineOptionsParser::MAX_PARAMS_BYTES >> 20; ++i) again += "@token\n";
  dir.write("again", again);
  r = run(dir, {"-n", "@again"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(firstLine(r.err), "parameter files larger than " + bound + " bytes in all: token");
}

}  // namespace
}  // namespace zd
