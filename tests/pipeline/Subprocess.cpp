/*
 * Starts a program with fork and exec, feeds its standard input and gathers both output streams in
 * one poll loop, then reaps it and records how it ended. Each stream has its own pipe, and the
 * parent must close its copies of the child's ends before the loop, because end of file on both
 * outputs is what ends it. Failures in the child before exec come back only as exit status 126 or
 * 127.
 */
#include "pipeline/Subprocess.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace zd::testsupport {

namespace {

// Setting the descriptor to -1 makes a second call harmless and marks the stream as finished for
// the poll loop.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// In the child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void startChild(const std::vector<char*>& argv, const ProcessSetup& setup, int in, int out, int err) {
  // The directory changes first, so a relative output file or program path is resolved against the
  // new directory.
  if (!setup.directory.empty() && ::chdir(setup.directory.c_str()) != 0) ::_exit(126);
  if (!setup.outputFile.empty()) {
    // Without O_CREAT the file must already exist; a missing one ends the child with status 126.
    out = ::open(setup.outputFile.c_str(), O_WRONLY);
    if (out < 0) ::_exit(126);
  }
  if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(126);
  // The test process ignores SIGPIPE; the child gets the usual behaviour.
  ::signal(SIGPIPE, SIG_DFL);
  // An ignored signal stays ignored across exec, so the program sees a failing write rather than
  // being killed by SIGXFSZ.
  if (setup.fileSizeLimit) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(*setup.fileSizeLimit);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
  }
  if (setup.addressSpaceLimit) {
    struct rlimit limit;
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = static_cast<rlim_t>(*setup.addressSpaceLimit);
    // Best effort: some systems do not enforce the limit, or refuse it.
    ::setrlimit(RLIMIT_AS, &limit);
  }
  // Groups are changed before the user, because after setuid to an ordinary user the process may
  // no longer change them.
  if (setup.gid && (::setgroups(0, nullptr) != 0 || ::setgid(*setup.gid) != 0)) ::_exit(126);
  if (setup.uid && ::setuid(*setup.uid) != 0) ::_exit(126);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

}  // namespace

std::string ProcessResult::describe() const {
  // Tested first because a timed-out child was sent SIGKILL, so the signal is usually set as well.
  if (timedOut) return "timed out";
  if (signal != 0) return std::string("killed by signal ") + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
  return "exited with status " + std::to_string(status);
}

ProcessResult runProcess(const std::vector<std::string>& args, const ProcessSetup& setup) {
  ProcessResult result;
  // A child that stops reading its input must not end the test process.
  ::signal(SIGPIPE, SIG_IGN);
  std::vector<char*> argv;
  // The pointers borrow from args, which must stay unchanged until the fork; the child then has
  // its own copy.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The -1 values let the cleanup skip pipes that were not created, as when the second pipe call
  // fails.
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    for (int* p : {in, out, err}) closeFd(p[0]), closeFd(p[1]);
    return result;
  }
  // If the child kept the write end of its own input across exec, it would never see end of file
  // there.
  for (int fd : {in[1], out[0], err[0]}) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  pid_t pid = ::fork();
  if (pid < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    for (int* p : {in, out, err}) closeFd(p[0]), closeFd(p[1]);
    return result;
  }
  if (pid == 0) startChild(argv, setup, setup.inputFd >= 0 ? setup.inputFd : in[0], out[1], err[1]);
  closeFd(in[0]);
  closeFd(out[1]);
  closeFd(err[1]);
  if (setup.inputFd >= 0) closeFd(in[1]);
  // A blocking write of a large input could stall here while the child is itself stalled writing
  // output that nobody reads.
  if (in[1] >= 0) ::fcntl(in[1], F_SETFL, O_NONBLOCK);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(setup.timeoutSeconds);
  size_t written = 0;
  if (in[1] >= 0 && setup.input.empty()) closeFd(in[1]);
  while (out[0] >= 0 || err[0] >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      result.timedOut = true;
      break;
    }
    struct pollfd fds[3];
    int n = 0;
    if (in[1] >= 0) fds[n++] = {in[1], POLLOUT, 0};
    if (out[0] >= 0) fds[n++] = {out[0], POLLIN, 0};
    if (err[0] >= 0) fds[n++] = {err[0], POLLIN, 0};
    // Waits for the time left but at most a second: with 300 s left poll gets 1000 ms, with 250 ms
    // left it gets 250.
    if (::poll(fds, static_cast<nfds_t>(n), static_cast<int>(std::min<long long>(left.count(), 1000))) < 0) {
      if (errno == EINTR) continue;
      ADD_FAILURE() << "poll: " << std::strerror(errno);
      ::kill(pid, SIGKILL);
      break;
    }
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in[1]) {
        // Continues where the last write stopped: if 65536 of 100000 bytes were taken, the next
        // call offers the remaining 34464.
        ssize_t k = ::write(in[1], setup.input.data() + written, setup.input.size() - written);
        if (k > 0) written += static_cast<size_t>(k);
        // A child that closed its input (or ended) has read all it wants.
        if ((k < 0 && errno != EAGAIN && errno != EINTR) || written == setup.input.size()) closeFd(in[1]);
        continue;
      }
      // A reference to the original variable, so that closeFd below sets out[0] or err[0] itself
      // to -1 and the loop can end.
      int& fd = fds[i].fd == out[0] ? out[0] : err[0];
      std::string& sink = &fd == &out[0] ? result.out : result.err;
      char buffer[1 << 16];
      ssize_t k = ::read(fd, buffer, sizeof buffer);
      if (k > 0) {
        sink.append(buffer, static_cast<size_t>(k));
      } else if (k == 0 || (errno != EAGAIN && errno != EINTR)) {
        closeFd(fd);
      }
    }
  }
  // A child that closed both outputs may still be reading; closing its input gives it end of file
  // before the wait below.
  closeFd(in[1]);
  closeFd(out[0]);
  closeFd(err[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
    // These are the statuses startChild uses, so a program that itself exits with 126 or 127 also
    // fails the test.
    if (result.status == 126 || result.status == 127) ADD_FAILURE() << "could not start " << args[0];
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

std::string formatterExecutable() { return ZD_BINARY_DIR "/zoruduzav"; }

}  // namespace zd::testsupport
