#include "base/LargeStack.h"

#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

namespace zd::LargeStack {

namespace {

// Set on every thread that startThread starts.
thread_local bool largeStack = false;

struct Start {
  void* (*body)(void*);
  void* arg;
};

void* run(void* start) {
  Start s = *static_cast<Start*>(start);
  delete static_cast<Start*>(start);
  largeStack = true;
  return s.body(s.arg);
}

}  // namespace

pthread_t startThread(void* (*body)(void*), void* arg) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kStackSize);
  pthread_t thread;
  auto* start = new Start{body, arg};
  int rc = pthread_create(&thread, &attr, &run, start);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete start;
    throw std::runtime_error(std::string("could not start a worker thread: ") + std::strerror(rc));
  }
  return thread;
}

void runWith(const std::function<void()>& task) {
  struct Call {
    const std::function<void()>* task;
    std::exception_ptr failure;
  } call{&task, nullptr};
  pthread_t thread = startThread(
      [](void* arg) -> void* {
        auto* c = static_cast<Call*>(arg);
        try {
          (*c->task)();
        } catch (...) {
          c->failure = std::current_exception();
        }
        return nullptr;
      },
      &call);
  pthread_join(thread, nullptr);
  if (call.failure) std::rethrow_exception(call.failure);
}

bool onLargeStack() { return largeStack; }

void runOn(const std::function<void()>& task) {
  if (largeStack) {
    task();
  } else {
    runWith(task);
  }
}

}  // namespace zd::LargeStack
