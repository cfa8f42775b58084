#include "cli/WorkerPool.h"

#include <stdexcept>

#include "base/LargeStack.h"

namespace zd {

WorkerPool::WorkerPool(int threads) {
  for (int i = 0; i < threads; ++i) {
    try {
      threads_.push_back(LargeStack::startThread(&WorkerPool::start, this));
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

}  // namespace zd
