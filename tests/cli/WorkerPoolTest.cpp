// The worker pool: results and failures through the futures, how many tasks
// run at once, tasks that run out of memory (run again with fewer beside
// them, or given back empty), workers that end once no more tasks come,
// and a pool without workers. The stacks that deep nesting is laid out on are
// tested with LargeStack (tests/base/LargeStackTest.cpp).
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "cli/WorkerPool.h"

namespace zd {
namespace {

using namespace std::chrono_literals;

TEST(WorkerPoolTest, ResultsAndFailuresArriveThroughTheFutures) {
  WorkerPool pool(3);
  EXPECT_EQ(pool.workers(), 3);
  std::vector<std::future<std::optional<int>>> results;
  for (int i = 0; i < 10; ++i) {
    results.push_back(pool.submit([i] {
      if (i == 4) throw std::runtime_error("task 4");
      return i * i;
    }));
  }
  for (int i = 0; i < 10; ++i) {
    if (i == 4) {
      EXPECT_THROW(results[i].get(), std::runtime_error);
    } else {
      EXPECT_EQ(results[i].get(), i * i);
    }
  }
  pool.close();
  EXPECT_THROW(pool.submit([] { return 0; }), std::logic_error);
  WorkerPool none(0);
  none.close();
  EXPECT_THROW(none.submit([] { return 0; }), std::logic_error);
}

// A flag one thread sets and another waits for.
class Signal {
 public:
  void set() {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
    changed_.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return set_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

// Out of memory, telling when the pool is done with it: the pool decides
// whether the task ran alone before the exception is dropped.
struct HandledBadAlloc : std::bad_alloc {
  explicit HandledBadAlloc(Signal& handled) : handled(&handled) {}
  ~HandledBadAlloc() override { handled->set(); }
  Signal* handled;
};

// Two tasks on two workers: the first runs out of memory while the second
// runs, and the second ends only after the pool has handled that.
struct Crowded {
  Signal secondStarted, handled;
  std::atomic<int> firstRuns{0};

  int first(bool failsAlone) {
    if (++firstRuns == 1) {
      secondStarted.wait();
      throw HandledBadAlloc(handled);
    }
    if (failsAlone) throw std::bad_alloc();
    return 1;
  }
  int second() {
    secondStarted.set();
    handled.wait();
    return 2;
  }
};

TEST(WorkerPoolTest, TaskOutOfMemoryBesideOthersRunsAgainAlone) {
  WorkerPool pool(2);
  ASSERT_EQ(pool.workers(), 2);
  Crowded crowded;
  auto first = pool.submit([&] { return crowded.first(false); });
  auto second = pool.submit([&] { return crowded.second(); });
  EXPECT_EQ(first.get(), 1);
  EXPECT_EQ(second.get(), 2);
  EXPECT_EQ(crowded.firstRuns, 2);
  // The pool goes on, with fewer tasks at once for a while.
  std::vector<std::future<std::optional<int>>> more;
  for (int i = 0; i < 8; ++i) more.push_back(pool.submit([i] { return i; }));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(more[i].get(), i);
}

TEST(WorkerPoolTest, TaskOutOfMemoryAloneGivesAnEmptyResult) {
  WorkerPool pool(2);
  ASSERT_EQ(pool.workers(), 2);
  EXPECT_EQ(pool.submit([]() -> int { throw std::bad_alloc(); }).get(), std::nullopt);
  // Beside another task first, then alone.
  Crowded crowded;
  auto first = pool.submit([&] { return crowded.first(true); });
  auto second = pool.submit([&] { return crowded.second(); });
  EXPECT_EQ(first.get(), std::nullopt);
  EXPECT_EQ(second.get(), 2);
  EXPECT_EQ(crowded.firstRuns, 2);
  EXPECT_EQ(pool.submit([] { return 7; }).get(), 7);
}

// Of four workers, two run tasks at once: the first two tasks meet while
// both run, and no more than two ever run together; only two start.
TEST(WorkerPoolTest, NoMoreTasksRunAtOnceThanAsked) {
  WorkerPool pool(4, 2);
  ASSERT_EQ(pool.workers(), 2);
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0, most = 0, started = 0;
  std::vector<std::future<std::optional<int>>> results;
  for (int i = 0; i < 12; ++i) {
    results.push_back(pool.submit([&, i] {
      std::unique_lock<std::mutex> lock(mutex);
      most = std::max(most, ++running);
      ++started;
      changed.notify_all();
      if (i < 2) changed.wait_for(lock, 10s, [&] { return started >= 2; });
      lock.unlock();
      std::this_thread::sleep_for(1ms);
      lock.lock();
      --running;
      return i;
    }));
  }
  for (int i = 0; i < 12; ++i) EXPECT_EQ(results[i].get(), i);
  EXPECT_EQ(most, 2);
}

// Pinned to one core, a thread has one core to run tasks on.
TEST(WorkerPoolTest, UsableCoresFollowTheAffinityMask) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(WorkerPool::usableCores(), CPU_COUNT(&all));
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(WorkerPool::usableCores(), 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

TEST(WorkerPoolTest, WaitUntilIdleWaitsForEveryTaskSubmitted) {
  WorkerPool pool(2);
  std::atomic<int> done{0};
  std::vector<std::future<std::optional<int>>> results;
  for (int i = 0; i < 6; ++i) {
    results.push_back(pool.submit([&done] {
      std::this_thread::sleep_for(5ms);
      return ++done;
    }));
  }
  pool.waitUntilIdle();
  EXPECT_EQ(done, 6);
}

// Workers that found the queue empty after the last submission give back
// their memory and end: the tasks queued before run, and a task queued
// after all is still taken, by a worker of its own.
TEST(WorkerPoolTest, ATaskAfterTheLastSubmissionStillRuns) {
  WorkerPool pool(3);
  std::vector<std::future<std::optional<int>>> results;
  for (int i = 0; i < 8; ++i) {
    results.push_back(pool.submit([i] {
      std::vector<int> memory(1 << 16, i);
      std::this_thread::sleep_for(1ms);
      return memory.back();
    }));
  }
  pool.lastSubmitted();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(results[i].get(), i);
  std::this_thread::sleep_for(5ms);
  EXPECT_EQ(pool.submit([] { return 7; }).get(), 7);
  pool.close();
}

// The threads of this process.
int threadsNow() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// The threads of the process once at most `most` remain, or after a second.
// A thread that has ended, joined or not, may stay listed for a moment: its
// join returns once it has let go of its stack, before the system has
// taken it off the list, and on a loaded machine that moment grows.
int threadsOnceAtMost(int most) {
  for (int wait = 0; wait < 1000 && threadsNow() > most; ++wait) std::this_thread::sleep_for(1ms);
  return threadsNow();
}

// Workers that find no task after the last submission end before the pool
// is closed. Pools made and closed
// over and over, with workers ending at every moment of the close, join
// every thread once.
TEST(WorkerPoolTest, WorkersStartForTasksAndEndAfterTheLast) {
  const int before = threadsNow();
  {
    WorkerPool pool(6);
    EXPECT_EQ(pool.workers(), 6);
    EXPECT_EQ(pool.submit([] { return 1; }).get(), 1);
    Signal release;
    std::vector<std::future<std::optional<int>>> results;
    for (int i = 0; i < 6; ++i) {
      results.push_back(pool.submit([&release, i] {
        if (i == 5) release.wait();
        return i;
      }));
    }
    pool.lastSubmitted();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(results[i].get(), i);
    // Five of the workers end while the sixth still runs its task.
    EXPECT_EQ(threadsOnceAtMost(before + 1), before + 1);
    release.set();
    EXPECT_EQ(results[5].get(), 5);
  }
  EXPECT_EQ(threadsOnceAtMost(before), before);
  for (int round = 0; round < 200; ++round) {
    WorkerPool pool(4);
    std::vector<std::future<std::optional<int>>> results;
    for (int i = 0; i < 1 + round % 7; ++i) results.push_back(pool.submit([i] { return i; }));
    if (round % 2 == 0) pool.lastSubmitted();
    for (size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i].get(), static_cast<int>(i));
    if (round % 3 == 0) pool.lastSubmitted();
    pool.close();
  }
  EXPECT_EQ(threadsOnceAtMost(before), before);
}

TEST(WorkerPoolTest, WithoutWorkersTasksRunOnTheWaitingThread) {
  WorkerPool pool(0);
  EXPECT_EQ(pool.workers(), 0);
  std::thread::id ranOn;
  auto result = pool.submit([&ranOn] {
    ranOn = std::this_thread::get_id();
    return 1;
  });
  auto hungry = pool.submit([]() -> int { throw std::bad_alloc(); });
  auto failing = pool.submit([]() -> int { throw std::runtime_error("failing"); });
  pool.waitUntilIdle();
  EXPECT_EQ(ranOn, std::thread::id()) << "ran before its result was waited for";
  EXPECT_EQ(result.get(), 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(hungry.get(), std::nullopt);
  EXPECT_THROW(failing.get(), std::runtime_error);
}

}  // namespace
}  // namespace zd
