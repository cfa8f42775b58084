#include "cli/InterruptCleanup.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace zd::interrupt {

namespace {

constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// Read by the handler: only lock-free atomics and a buffer that is written
// while no directory is set.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
std::atomic<int> temporaryDir{-1};
char temporaryName[64];
std::atomic<bool> deferring{false};
std::atomic<int> pending{0};
pthread_t handlerThread;
bool installed = false;

// Removes the temporary file in flight, then lets the signal do what it
// does by default: end the process with the signal's status.
void endBy(int sig) {
  int dir = temporaryDir.exchange(-1);
  if (dir >= 0) ::unlinkat(dir, temporaryName, 0);
  struct sigaction action;
  action.sa_handler = SIG_DFL;
  action.sa_flags = 0;
  sigemptyset(&action.sa_mask);
  ::sigaction(sig, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
}

extern "C" void onSignal(int sig) {
  int saved = errno;
  if (!pthread_equal(pthread_self(), handlerThread)) {
    ::pthread_kill(handlerThread, sig);
  } else if (deferring.load()) {
    pending.store(sig);
  } else {
    endBy(sig);
  }
  errno = saved;
}

void install() {
  if (installed) return;
  installed = true;
  handlerThread = pthread_self();
  for (int sig : SIGNALS) {
    struct sigaction old;
    if (::sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL) continue;
    struct sigaction action;
    action.sa_handler = onSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, nullptr);
  }
}

}  // namespace

void holdTemporaryFile(int dir, const char* name) {
  install();
  temporaryDir.store(-1);
  size_t n = ::strnlen(name, sizeof temporaryName - 1);
  std::memcpy(temporaryName, name, n);
  temporaryName[n] = '\0';
  temporaryDir.store(dir);
}

void releaseTemporaryFile() { temporaryDir.store(-1); }

DeferSignals::DeferSignals() {
  install();
  deferring.store(true);
}

DeferSignals::~DeferSignals() {
  deferring.store(false);
  if (int sig = pending.exchange(0)) endBy(sig);
}

}  // namespace zd::interrupt
