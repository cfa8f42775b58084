// WorkerPool: a fixed number of worker threads taking tasks from one
// unbounded first-in first-out queue, as file mode formats up to 20 files at
// once. Workers have a stack of an explicit, ordinary size; the one step
// that recurses deeper than that allows, laying out deeply nested input,
// moves to a thread of its own with a stack sized for its nesting
// (LargeStack.h), so that a pool of workers leaves the address space to
// the heap. The pool runs with as many workers as the system lets it start,
// down to none: its tasks then run on the thread that waits for their
// result. At most a given number of tasks run at once, as many as the
// process has cores to run on, and no more workers start than that: more
// would only take turns on the same cores, each holding a task's memory
// while it waits for its turn. A task that runs out of memory beside others
// is run again with fewer tasks at once; one that runs out of memory alone
// gives an empty result. Workers end once the last task is taken, so that
// their ends do not hold up the last tasks' results. close() refuses new
// tasks and waits for every submitted one.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace zd {

class WorkerPool {
 public:
  // The stack of a worker, the size of a usual main thread: everything of a
  // task but the layout of deep nesting fits in it, also at the deepest
  // nesting the parser accepts (under 1 MB in an optimised build, about
  // 4 MB in a sanitized one).
  static constexpr size_t kWorkerStackSize = size_t{8} * 1024 * 1024;

  // A pool of up to `threads` workers, of which at most `atOnce` run a task
  // at the same time (all of them when it is larger, or not positive): as
  // many start as may run at once, or as the system allows, possibly none.
  // Under a limit on the address space no more start than leave most of it
  // to the heap.
  explicit WorkerPool(int threads, int atOnce = 0);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The number of workers that started.
  int workers() const { return workers_; }

  // The number of cores the calling thread may run on (its affinity mask),
  // at least 1: a process pinned to one core, or given a few in a
  // container, runs no faster with more tasks at once than that.
  static int usableCores();

  // Queues a task; its result arrives through the future, empty when the
  // task ran out of memory (std::bad_alloc) even with no other task running,
  // and any other failure as the future's exception. A task that runs out of
  // memory while others run is run again from the start, so it must change
  // nothing outside itself. Running out of memory is a value, not a kept
  // exception: under a memory limit hundreds of tasks may fail so, and the
  // exception of each would hold a part of the runtime's small reserve for
  // exceptions thrown when the heap is full. Without workers the task runs
  // when its result is first waited for, on the waiting thread (on a
  // thread of the workers' stack when the waiting thread's is smaller).
  template <typename F>
  auto submit(F task) -> std::future<std::optional<decltype(task())>> {
    using R = decltype(task());
    if (workers_ == 0) {
      checkOpen();
      return std::async(std::launch::deferred, [task = std::move(task)]() mutable -> std::optional<R> {
        try {
          std::optional<R> result;
          runOnWorkerStack([&] { result.emplace(task()); });
          return result;
        } catch (const std::bad_alloc&) {
          return std::nullopt;
        }
      });
    }
    struct Pending {
      F task;
      std::promise<std::optional<R>> result;
    };
    auto pending = std::make_shared<Pending>(Pending{std::move(task), {}});
    std::future<std::optional<R>> result = pending->result.get_future();
    enqueue([pending, this]() -> Outcome {
      try {
        pending->result.set_value(pending->task());
      } catch (const std::bad_alloc&) {
        if (!runningAlone()) return Outcome::kAgain;
        pending->result.set_value(std::nullopt);
        return Outcome::kOutOfMemory;
      } catch (...) {
        pending->result.set_exception(std::current_exception());
      }
      return Outcome::kDone;
    });
    return result;
  }

  // Waits until every task submitted so far has ended, so that the memory
  // they take while they run is free again. Without workers it returns at
  // once: nothing runs.
  void waitUntilIdle();

  // No more tasks will come. A worker that then finds the queue empty gives
  // back what it keeps for its next task (its chunk cache) and ends, so
  // that the system takes that memory and the thread back while the last
  // tasks run, on cores that are idle by then, instead of in close() and
  // the process's exit, after them. A task submitted all the same starts a
  // worker of its own.
  void lastSubmitted();

  // No new task is accepted; waits until every queued task has ended.
  void close();

  // Runs the task on a stack of the workers' size: the calling thread's
  // when it is that large (the main thread's, as a rule), else a new
  // thread's, whose end it waits for; on the calling thread too when no
  // thread can be started. Standard-input mode and a file-mode run of one
  // file format so.
  static void runOnWorkerStack(const std::function<void()>& task);

 private:
  // How a run of a task ended: with its result, out of memory alone (an
  // empty result), or out of memory beside other tasks (to be run again).
  enum class Outcome { kDone, kOutOfMemory, kAgain };
  using Job = std::function<Outcome()>;

  // Throws when the pool is closed.
  void checkOpen();
  void enqueue(Job job);
  // Starts one worker, releasing the lock while the thread is made; false
  // when the system refuses the thread.
  bool startWorker(std::unique_lock<std::mutex>& lock);
  void work();
  // The end of a worker once no task can come: it joins the workers that
  // ended before it, and releases the lock.
  void leave(std::unique_lock<std::mutex>& lock);
  // Whether the calling worker's task is the only one running.
  bool runningAlone();
  static void* start(void* self);

  std::mutex mutex_;
  // Idle workers wait on idle_ for a task they may start (or the pool's
  // close); a task waiting to run again, and waitUntilIdle, on ready_ for
  // the end of another task.
  std::condition_variable idle_;
  std::condition_variable ready_;
  std::deque<Job> queue_;
  bool closed_ = false;
  bool lastSubmitted_ = false;
  // Tasks running, tasks waiting to be run again, and how many may run at
  // once: atOnce_ at first, half as many after a task ran out of memory
  // beside others, one more again, up to atOnce_, after twice as many tasks
  // as may run at once have ended without running out of memory.
  int running_ = 0;
  int retrying_ = 0;
  int atOnce_ = 0;
  int limit_ = 0;
  int endedWithinLimit_ = 0;
  // Workers: those running (live_: taking tasks or waiting for one), those
  // made but not yet running (starting_), thread handles still to be kept
  // (creating_). Workers end once the last task was submitted and the queue
  // is empty; close() joins every one.
  std::vector<pthread_t> threads_;
  // Of those, workers that ended and that no other worker has joined.
  std::vector<pthread_t> ended_;
  int live_ = 0;
  int starting_ = 0;
  int creating_ = 0;
  // How many started, fixed once the pool is made (0: none could start, and
  // tasks run on the waiting thread).
  int workers_ = 0;
};

}  // namespace zd
