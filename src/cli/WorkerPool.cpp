#include "cli/WorkerPool.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "base/ArenaChunks.h"
#include "base/HugePages.h"
#include "base/LargeStack.h"

namespace zd {

namespace {

// The limit on the process's address space, or nothing.
std::optional<size_t> addressSpaceLimit() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return static_cast<size_t>(limit.rlim_cur);
}

// Under a limit on the address space, fewer heap arenas. The C library
// gives each new thread a heap arena of its own, and each reserves 64 MB of
// address space however little it holds: twenty of them would take a limit
// of 1 GB from the main thread's heap, which holds every input read. One
// arena for each 128 MB of the limit keeps the reserve to half of it; with
// fewer, the workers wait for each other's allocations and a run takes
// several times as long. Without a limit nothing changes.
//
// Each worker's heap arena gives back what it holds free above 4 MB, and
// blocks of 1 MB and more are mapped on their own, so that a worker that
// has formatted a large file does not keep its memory for the rest of the
// run. Left to itself the C library raises both bounds as it sees large
// blocks freed (up to 64 MB and 32 MB), so that every one of twenty
// workers kept what its largest file took: the whole JDK with -n peaked at
// 760 MB, of which 330 MB were free memory held in the workers' arenas;
// with these bounds 550 MB, for twice the page faults (about 1.5% more
// CPU time). Lower bounds return less memory than they cost in faults.
//
// A heap arena grows in steps of 4 MB of address space rather than of the
// block asked for. Each step is a call that takes the address space's lock
// for writing, and while it is held no other thread's page fault goes on:
// on java/util, with as many tasks as cores, the reading pass of the main
// thread waited several milliseconds on it, and the workers made 1,371 such
// calls where they now make 281. Pages are only touched when written, so
// the larger steps cost no memory.
void tuneHeap() {
#if defined(__GLIBC__)
  static const bool tuned = [] {
    if (std::optional<size_t> limit = addressSpaceLimit()) {
      mallopt(M_ARENA_MAX, static_cast<int>(std::clamp<size_t>(*limit >> 27, 1, 64)));
    }
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TOP_PAD, 4 << 20);
    return true;
  }();
  (void)tuned;
#endif
}

// What a worker that gets no more tasks gives back: its cached arena
// chunks. The heap is not trimmed as well: that gave back little more
// (peak RSS unchanged on java.base and on the whole JDK), but it released
// every free page of every worker's heap one by one, each release stopping
// all running threads to flush their address translations, while the last
// large tasks were still running (5,700 calls on java/util).
void releaseKeptMemory() { ArenaChunks::releaseCached(); }

}  // namespace

WorkerPool::WorkerPool(int threads, int atOnce) {
  // Without workers, one task runs at a time on the waiting thread, and
  // the heap may keep what it has for the next.
  if (threads > 0) tuneHeap();
  // Under a limit on the address space the workers' stacks take at most an
  // eighth of it: the rest is for the heap, which the tasks need more than
  // they need to run at once.
  if (std::optional<size_t> limit = addressSpaceLimit()) {
    threads = std::min(threads, static_cast<int>(std::max<size_t>(*limit / 8 / kWorkerStackSize, 1)));
  }
  threads_.reserve(static_cast<size_t>(std::max(threads, 0)));
  atOnce_ = atOnce > 0 ? std::min(atOnce, threads) : threads;
  limit_ = atOnce_;
  // As many workers start as may run at once: more would never take a
  // task. Made here, before the first task: a thread made later, by a
  // worker while the tasks kept the cores busy, took one to four
  // milliseconds to run, and the run took 15% longer.
  if (threads > 0) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The workers that did start take all the tasks.
    while (live_ + starting_ < atOnce_ && startWorker(lock)) {
    }
    workers_ = atOnce_ = limit_ = live_ + starting_;
  }
}

WorkerPool::~WorkerPool() { close(); }

int WorkerPool::usableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) {
    // Without a mask to read, the cores the system has.
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1u));
  }
  return std::max(CPU_COUNT(&cores), 1);
}

void WorkerPool::checkOpen() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_) throw std::logic_error("the worker pool is closed");
}

void WorkerPool::enqueue(Job job) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (closed_) throw std::logic_error("the worker pool is closed");
  queue_.push_back(std::move(job));
  // Every worker may have ended after the last submission: this task
  // needs one of its own, started once the task waits in the queue.
  if (live_ + starting_ == 0 && !startWorker(lock)) {
    throw std::system_error(EAGAIN, std::generic_category(), "no worker thread could start");
  }
  // When as many tasks run as may, the first to end takes this one: a
  // worker woken now would only go back to sleep.
  if (running_ + retrying_ >= limit_) return;
  // One new task is work for one idle worker: waking them all had the main
  // thread spend much of its reading pass waking workers that went back to
  // sleep.
  lock.unlock();
  idle_.notify_one();
}

bool WorkerPool::startWorker(std::unique_lock<std::mutex>& lock) {
  // The new worker counts itself live when it runs; its handle is kept
  // here, and close() waits for every handle still to come.
  ++starting_;
  ++creating_;
  lock.unlock();
  std::optional<pthread_t> thread = LargeStack::startThread(kWorkerStackSize, &WorkerPool::start, this);
  lock.lock();
  --creating_;
  if (thread) {
    threads_.push_back(*thread);
  } else {
    --starting_;
  }
  ready_.notify_all();
  return thread.has_value();
}

void* WorkerPool::start(void* self) {
  HugePages::ThreadHeap heap;
  static_cast<WorkerPool*>(self)->work();
  return nullptr;
}

bool WorkerPool::runningAlone() {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_ == 1;
}

void WorkerPool::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  --starting_;
  ++live_;
  while (true) {
    // A task waiting to be run again goes before the queue.
    idle_.wait(lock, [&] { return queue_.empty() ? closed_ || lastSubmitted_ : running_ + retrying_ < limit_; });
    if (queue_.empty()) {
      // No task comes after the last submission, so the worker ends now,
      // with what it kept for its next task, on a core that is idle by
      // then, rather than in close(), after the last task. (A task
      // submitted all the same starts a worker of its own.)
      leave(lock);
      return;
    }
    Job job = std::move(queue_.front());
    queue_.pop_front();
    ++running_;
    while (true) {
      lock.unlock();
      Outcome outcome = job();
      // The task, and the input it holds, are freed outside the lock.
      if (outcome != Outcome::kAgain) job = nullptr;
      lock.lock();
      if (outcome == Outcome::kDone && ++endedWithinLimit_ >= 2 * limit_ && limit_ < atOnce_) {
        // Memory was short for a while only.
        ++limit_;
        endedWithinLimit_ = 0;
        idle_.notify_one();
      }
      if (outcome == Outcome::kOutOfMemory) endedWithinLimit_ = 0;
      if (outcome != Outcome::kAgain) break;
      // It ran out of memory beside other tasks: from now on at most half as
      // many run at once, and it runs again as soon as that allows.
      limit_ = std::max(1, std::min(limit_, running_ / 2));
      endedWithinLimit_ = 0;
      --running_;
      ++retrying_;
      ready_.notify_all();
      idle_.notify_all();
      ready_.wait(lock, [this] { return running_ < limit_; });
      --retrying_;
      ++running_;
    }
    --running_;
    ready_.notify_all();
    // This worker takes the next task itself; another may start one only
    // where the limit leaves room for both.
    if (!queue_.empty() && running_ + retrying_ + 1 < limit_) idle_.notify_one();
  }
}

void WorkerPool::leave(std::unique_lock<std::mutex>& lock) {
  --live_;
  // The workers that ended before this one are joined here where they have
  // exited by now, while the last tasks still run: a join frees the
  // thread's stack (30 to 40 microseconds each once the C library's cache
  // of stacks is full), which close() would otherwise do one after another
  // after the last task. Only exited ones: waiting for a thread's exit
  // (under a millisecond, longer beside running tasks) would line the
  // workers up one behind the other. This worker is left to the next to
  // end, or to close(), which joins every worker it finds; its handle must
  // be kept first. The last worker to end, and any that ends once close()
  // has taken the handles, joins none: close() does, at once.
  ready_.wait(lock, [this] { return creating_ == 0; });
  std::vector<pthread_t> ended;
  if (!closed_ && live_ > 0) {
    ended = std::move(ended_);
    std::erase_if(threads_, [&](pthread_t t) {
      return std::any_of(ended.begin(), ended.end(), [&](pthread_t e) { return pthread_equal(t, e); });
    });
  }
  if (!closed_) ended_.push_back(pthread_self());
  lock.unlock();
  releaseKeptMemory();
  for (pthread_t thread : ended) {
    if (pthread_tryjoin_np(thread, nullptr) == 0) continue;
    lock.lock();
    if (closed_) {
      // close() no longer knows it.
      lock.unlock();
      pthread_join(thread, nullptr);
    } else {
      threads_.push_back(thread);
      ended_.push_back(thread);
      lock.unlock();
    }
  }
}

void WorkerPool::waitUntilIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  ready_.wait(lock, [this] { return queue_.empty() && running_ + retrying_ == 0; });
}

void WorkerPool::lastSubmitted() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lastSubmitted_ = true;
  }
  idle_.notify_all();
}

void WorkerPool::close() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (closed_ && threads_.empty()) return;
  closed_ = true;
  idle_.notify_all();
  // A thread being started is joined with the others.
  ready_.wait(lock, [this] { return creating_ == 0; });
  std::vector<pthread_t> threads = std::move(threads_);
  threads_.clear();
  // Workers that end from now on join none of these.
  ended_.clear();
  lock.unlock();
  for (pthread_t thread : threads) pthread_join(thread, nullptr);
}

void WorkerPool::runOnWorkerStack(const std::function<void()>& task) {
  // Starting a thread costs little, but its fresh stack and heap arena
  // fault in page by page what the main thread already has.
  if (LargeStack::callerStackHolds(kWorkerStackSize) || !LargeStack::runOnNewThread(kWorkerStackSize, task)) task();
}

}  // namespace zd
