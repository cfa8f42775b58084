// WorkerPool: a fixed number of worker threads taking tasks from one
// unbounded first-in first-out queue, as file mode formats up to 20 files at
// once. Each worker gets a stack of an explicit size (formatting recurses
// with the nesting of the input, so the platform's default is not relied
// on); close() refuses new tasks and waits for every submitted one.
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
  // The stack one level of nesting may take on a worker. Formatting the
  // deepest inputs the parser accepts (nested calls with method references,
  // array initializers, try and switch blocks) takes about 10 KiB per level
  // in an optimised build; the rest is room for unoptimised and sanitized
  // builds, whose frames are several times larger.
  static constexpr size_t kStackPerNestingLevel = size_t{128} * 1024;
  // The stack of every worker: enough for the deepest nesting the parser
  // accepts, plus the frames below the first level. It is address space
  // reserved, not memory: pages are only used as deep as a task recurses.
  static const size_t kStackSize;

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

  // Runs one task on a new thread with the worker stack size and waits for
  // it: standard-input mode formats on such a thread, like the workers.
  static void runWithLargeStack(const std::function<void()>& task);
  // Whether the calling thread is a worker or a runWithLargeStack thread.
  static bool onLargeStack();
  // Runs the task on the calling thread when it has the worker stack size,
  // else as runWithLargeStack does: the formatter's entry points recurse
  // with the nesting of the input on whatever thread calls them.
  static void runOnLargeStack(const std::function<void()>& task);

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
