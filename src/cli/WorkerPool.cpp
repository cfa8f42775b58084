#include "cli/WorkerPool.h"

#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

#include "frontend/parse/JavaParser.h"

namespace zd {

const size_t WorkerPool::kStackSize =
    size_t{platform::kMaxNestingDepth} * WorkerPool::kStackPerNestingLevel + size_t{8} * 1024 * 1024;

namespace {

// Set on every thread that startThread starts.
thread_local bool largeStack = false;

pthread_t startThread(void* (*body)(void*), void* arg) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, WorkerPool::kStackSize);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, body, arg);
  pthread_attr_destroy(&attr);
  if (rc != 0) throw std::runtime_error(std::string("could not start a worker thread: ") + std::strerror(rc));
  return thread;
}

}  // namespace

WorkerPool::WorkerPool(int threads) {
  for (int i = 0; i < threads; ++i) {
    try {
      threads_.push_back(startThread(&WorkerPool::start, this));
    } catch (const std::runtime_error&) {
      // Out of threads or address space (a limit on it, say): the workers
      // that did start take all the tasks.
      if (threads_.empty()) throw;
      break;
    }
  }
}

WorkerPool::~WorkerPool() { close(); }

void WorkerPool::enqueue(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) throw std::logic_error("the worker pool is closed");
    queue_.push_back(std::move(job));
  }
  ready_.notify_one();
}

void* WorkerPool::start(void* self) {
  largeStack = true;
  static_cast<WorkerPool*>(self)->work();
  return nullptr;
}

void WorkerPool::work() {
  while (true) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ready_.wait(lock, [this] { return closed_ || !queue_.empty(); });
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    job();
  }
}

void WorkerPool::close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_ && threads_.empty()) return;
    closed_ = true;
  }
  ready_.notify_all();
  for (pthread_t thread : threads_) pthread_join(thread, nullptr);
  threads_.clear();
}

void WorkerPool::runWithLargeStack(const std::function<void()>& task) {
  struct Call {
    const std::function<void()>* task;
    std::exception_ptr failure;
  } call{&task, nullptr};
  pthread_t thread = startThread(
      [](void* arg) -> void* {
        auto* c = static_cast<Call*>(arg);
        largeStack = true;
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

bool WorkerPool::onLargeStack() { return largeStack; }

void WorkerPool::runOnLargeStack(const std::function<void()>& task) {
  if (largeStack) {
    task();
  } else {
    runWithLargeStack(task);
  }
}

}  // namespace zd
