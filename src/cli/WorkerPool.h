// WorkerPool: a fixed number of worker threads taking tasks from one
// unbounded first-in first-out queue, as file mode formats up to 20 files at
// once. Each worker is a large-stack thread (LargeStack.h: formatting
// recurses with the nesting of the input, so the platform's default stack is
// not relied on); close() refuses new tasks and waits for every submitted
// one.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <vector>

namespace zd {

class WorkerPool {
 public:
  // Starts `threads` workers, or as many as the system allows when that is
  // fewer; fails only when not one can be started.
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Queues a task; its result or failure arrives through the future.
  template <typename F>
  auto submit(F task) -> std::future<decltype(task())> {
    using R = decltype(task());
    auto packaged = std::make_shared<std::packaged_task<R()>>(std::move(task));
    std::future<R> result = packaged->get_future();
    enqueue([packaged] { (*packaged)(); });
    return result;
  }

  // No new task is accepted; waits until every queued task has ended.
  void close();

 private:
  void enqueue(std::function<void()> job);
  void work();
  static void* start(void* self);

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  bool closed_ = false;
  std::vector<pthread_t> threads_;
};

}  // namespace zd
