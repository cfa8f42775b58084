// InterruptCleanup: what an in-place write leaves behind when SIGINT, SIGTERM
// or SIGHUP ends the process: no temporary file, and no original cut short.
// The writes happen on the main thread, one file at a time, so at most one
// temporary file is in flight; its directory and name are kept where the
// signal handler can reach them, and the handler removes it before the
// process ends with the signal's usual status. While an original is being
// overwritten in place, a signal waits until the write is complete.
//
// The handler is installed the first time a write needs it, and only for a
// signal whose disposition is the default (one that is ignored, as under
// nohup, stays ignored). A signal that reaches another thread is passed on to
// the thread that installed the handler, so that the handler never runs
// alongside the write it cleans up after. The handler does async-signal-safe
// work only: lock-free atomics, pthread_self (compared with pthread_equal),
// pthread_kill, unlinkat, sigaction, pthread_sigmask and raise.
#pragma once

namespace zd::interrupt {

// Marks the temporary file `name` (at most 63 bytes) in the directory open
// as `dir` as in flight: a signal that ends the process first removes it.
// Call before creating the file, so that none exists unmarked.
void holdTemporaryFile(int dir, const char* name);

// The temporary file is gone (renamed or removed); a signal no longer
// removes anything.
void releaseTemporaryFile();

// While one lives, SIGINT, SIGTERM and SIGHUP wait; when it ends, one that
// came in the meantime ends the process.
class DeferSignals {
 public:
  DeferSignals();
  ~DeferSignals();
  DeferSignals(const DeferSignals&) = delete;
  DeferSignals& operator=(const DeferSignals&) = delete;
};

}  // namespace zd::interrupt
