// Subprocess: runs a program as a child process, as a user's shell would,
// and collects what it wrote and how it ended. Standard input is fed from a
// byte string (or an open descriptor), standard output and standard error
// are read through pipes at the same time, so that neither side can block
// the other. Only POSIX calls (fork, exec, pipe, poll, waitpid), so the same
// tests run on macOS.
#pragma once

#include <optional>
#include <string>
#include <vector>

// ZD_ADDRESS_SANITIZER is defined in a build with the address sanitizer,
// which reserves far more address space than a child under a memory limit
// has, so such tests skip there.
#if defined(__SANITIZE_ADDRESS__)
#define ZD_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZD_ADDRESS_SANITIZER 1
#endif
#endif

namespace zd::testsupport {

struct ProcessSetup {
  // The working directory of the child; empty keeps ours.
  std::string directory;
  // Bytes written to the child's standard input, which is then closed.
  std::string input;
  // When set, standard input is this descriptor instead (such as an open
  // directory), and `input` is not used.
  int inputFd = -1;
  // When set, standard output goes to this file (such as /dev/full) instead
  // of being collected.
  std::string outputFile;
  // When set, the child may write files of at most this many bytes; writing
  // more fails with "File too large" instead of a signal.
  std::optional<long> fileSizeLimit;
  // When set, the child's address space is limited to this many bytes,
  // where the system enforces such a limit.
  std::optional<long> addressSpaceLimit;
  // When set (the caller being the superuser), the child runs as this user
  // and group, without supplementary groups.
  std::optional<unsigned> uid;
  std::optional<unsigned> gid;
  // A child still running after this long is killed and reported so.
  int timeoutSeconds = 300;
};

struct ProcessResult {
  std::string out;
  std::string err;
  // The exit status, or -1 when the child did not exit normally.
  int status = -1;
  // The signal that ended the child, or 0.
  int signal = 0;
  bool timedOut = false;

  // How the child ended, for failure messages.
  std::string describe() const;
};

// argv[0] is the program's path. Fails the calling test (and gives a result
// with status -1) when the child cannot be started.
ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessSetup& setup = {});

// The built executable.
std::string formatterExecutable();

}  // namespace zd::testsupport
