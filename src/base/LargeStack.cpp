/*
 * Starts threads with a chosen stack size and moves a task onto one when the calling thread's
 * stack is not known to be deep enough. A thread started here keeps its size in a thread-local,
 * which later calls on that thread read to decide whether the task can run in place. A failure of
 * a moved task comes back as an exception pointer, read after the join.
 */
#include "base/LargeStack.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <new>

namespace zd::LargeStack {

size_t stackSizeForNesting(int depth) {
  // A negative depth counts as 0; a depth of 10 gives 480 KiB plus 1 MiB.
  return static_cast<size_t>(depth > 0 ? depth : 0) * kStackPerNestingLevel + size_t{1} * 1024 * 1024;
}

namespace {

// The stack size of every thread that startThread starts, 0 on others
// (whose stack this code does not know).
thread_local size_t ownStackSize = 0;

struct ThreadStart {
  void* (*body)(void*);
  void* arg;
  size_t stackSize;
};

void* runThread(void* arg) {
  ThreadStart start = *static_cast<ThreadStart*>(arg);
  // From here on the new thread owns the start record; startThread deletes it only when no thread
  // was made.
  delete static_cast<ThreadStart*>(arg);
  ownStackSize = start.stackSize;
  return start.body(start.arg);
}

}  // namespace

std::optional<pthread_t> startThread(size_t stackSize, void* (*body)(void*), void* arg) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return std::nullopt;
  pthread_attr_setstacksize(&attr, stackSize);
  auto* start = new (std::nothrow) ThreadStart{body, arg, stackSize};
  pthread_t thread;
  int rc = start ? pthread_create(&thread, &attr, &runThread, start) : ENOMEM;
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete start;
    return std::nullopt;
  }
  return thread;
}

bool callerStackHolds(size_t stackSize) {
  if (ownStackSize >= stackSize) return true;
  if (::gettid() != ::getpid()) return false;
  struct rlimit limit;
  return getrlimit(RLIMIT_STACK, &limit) == 0 &&
         (limit.rlim_cur == RLIM_INFINITY || static_cast<size_t>(limit.rlim_cur) >= stackSize);
}

bool runOnNewThread(size_t stackSize, const std::function<void()>& task) {
  struct Call {
    const std::function<void()>* task;
    std::exception_ptr failure;
  } call{&task, nullptr};
  std::optional<pthread_t> thread = startThread(
      stackSize,
      [](void* arg) -> void* {
        auto* c = static_cast<Call*>(arg);
        // An exception that left the thread's start routine would end the process, so it is kept
        // for the caller.
        try {
          (*c->task)();
        } catch (...) {
          c->failure = std::current_exception();
        }
        return nullptr;
      },
      &call);
  if (!thread) return false;
  // The new thread uses call, which lives in this frame, so the frame must not be left before the
  // join.
  pthread_join(*thread, nullptr);
  if (call.failure) std::rethrow_exception(call.failure);
  return true;
}

void runOnLargeStack(int depth, const std::function<void()>& task) {
  size_t needed = stackSizeForNesting(depth);
  if (ownStackSize >= needed) {
    task();
  } else if (!runOnNewThread(needed, task)) {
    throw std::bad_alloc();
  }
}

}  // namespace zd::LargeStack
