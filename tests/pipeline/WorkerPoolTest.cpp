// The worker pool: results and failures through the futures, tasks that run
// out of memory (run again with fewer beside them, or given back empty), a
// pool without workers, and the stacks that deep nesting is laid out on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "java/WorkerPool.h"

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

// Tasks that run out of memory whenever another task runs at the same time,
// as under a memory limit that holds one task but not several.
struct Crowd {
  std::atomic<int> running{0};
  std::atomic<int> runs{0};
  std::atomic<int> mostAtOnce{0};

  int run(int value, bool failsBesideOthers) {
    int now = ++running;
    ++runs;
    for (int most = mostAtOnce; now > most && !mostAtOnce.compare_exchange_weak(most, now);) {
    }
    std::this_thread::sleep_for(5ms);
    bool alone = running == 1;
    --running;
    if (failsBesideOthers && !alone) throw std::bad_alloc();
    return value;
  }
};

TEST(WorkerPoolTest, TaskOutOfMemoryBesideOthersRunsAgainWithFewer) {
  Crowd crowd;
  std::vector<std::future<std::optional<int>>> results;
  {
    WorkerPool pool(4);
    for (int i = 0; i < 12; ++i) results.push_back(pool.submit([&crowd, i] { return crowd.run(i, i % 3 == 0); }));
    pool.close();
  }
  for (int i = 0; i < 12; ++i) EXPECT_EQ(results[i].get(), i) << i;
  EXPECT_GT(crowd.mostAtOnce, 1);
  EXPECT_GT(crowd.runs, 12);
}

TEST(WorkerPoolTest, TaskOutOfMemoryAloneGivesAnEmptyResult) {
  WorkerPool pool(2);
  std::atomic<int> attempts{0};
  auto hungry = pool.submit([&attempts]() -> int {
    ++attempts;
    std::this_thread::sleep_for(5ms);
    throw std::bad_alloc();
  });
  std::vector<std::future<std::optional<int>>> others;
  for (int i = 0; i < 4; ++i) {
    others.push_back(pool.submit([i] {
      std::this_thread::sleep_for(5ms);
      return i;
    }));
  }
  EXPECT_EQ(hungry.get(), std::nullopt);
  EXPECT_GE(attempts, 1);
  // The pool goes on with the other tasks, also with fewer at once.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(others[i].get(), i);
  EXPECT_EQ(pool.submit([] { return 7; }).get(), 7);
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

// Recursion that takes about as much stack per level as laying out the
// deepest nesting does, several times more than a worker's stack holds.
int recurse(int levels) {
  volatile char frame[WorkerPool::kStackPerNestingLevel / 2];
  frame[0] = static_cast<char>(levels);
  frame[sizeof frame - 1] = 0;
  return levels == 0 ? frame[0] : recurse(levels - 1) + frame[sizeof frame - 1] + 1;
}

TEST(WorkerPoolTest, LargeStackHoldsItsNesting) {
  const int depth = 1000;
  ASSERT_GT(depth * WorkerPool::kStackPerNestingLevel / 2, 2 * WorkerPool::kWorkerStackSize);
  int levels = -1;
  std::thread::id outer, inner, deeper;
  WorkerPool::runOnLargeStack(depth, [&] {
    levels = recurse(depth);
    outer = std::this_thread::get_id();
    // A stack large enough is used as it is; a larger one is made anew.
    WorkerPool::runOnLargeStack(depth / 2, [&] { inner = std::this_thread::get_id(); });
    WorkerPool::runOnLargeStack(depth * 2, [&] { deeper = std::this_thread::get_id(); });
  });
  EXPECT_EQ(levels, depth);
  EXPECT_NE(outer, std::this_thread::get_id());
  EXPECT_EQ(inner, outer);
  EXPECT_NE(deeper, outer);
  // Failures come back to the caller.
  EXPECT_THROW(WorkerPool::runOnLargeStack(depth, [] { throw std::runtime_error("deep"); }), std::runtime_error);
}

}  // namespace
}  // namespace zd
