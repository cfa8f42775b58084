// The stacks that deep nesting is laid out on: one that holds the nesting,
// reused when it is large enough, made anew when it is not, failures handed
// back to the caller; and what the calling thread's stack is known to hold.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <stdexcept>
#include <thread>

#include "base/LargeStack.h"
#include "cli/WorkerPool.h"

namespace zd {
namespace {

// Recursion that takes about as much stack per level as laying out the
// deepest nesting does, several times more than a worker's stack holds.
int recurse(int levels) {
  volatile char frame[LargeStack::kStackPerNestingLevel / 2];
  frame[0] = static_cast<char>(levels);
  frame[sizeof frame - 1] = 0;
  return levels == 0 ? frame[0] : recurse(levels - 1) + frame[sizeof frame - 1] + 1;
}

TEST(LargeStackTest, HoldsItsNesting) {
  const int depth = 1000;
  ASSERT_GT(depth * LargeStack::kStackPerNestingLevel / 2, 2 * WorkerPool::kWorkerStackSize);
  int levels = -1;
  std::thread::id outer, inner, deeper;
  LargeStack::runOnLargeStack(depth, [&] {
    levels = recurse(depth);
    outer = std::this_thread::get_id();
    // A stack large enough is used as it is; a larger one is made anew.
    LargeStack::runOnLargeStack(depth / 2, [&] { inner = std::this_thread::get_id(); });
    LargeStack::runOnLargeStack(depth * 2, [&] { deeper = std::this_thread::get_id(); });
  });
  EXPECT_EQ(levels, depth);
  EXPECT_NE(outer, std::this_thread::get_id());
  EXPECT_EQ(inner, outer);
  EXPECT_NE(deeper, outer);
  // Failures come back to the caller.
  EXPECT_THROW(LargeStack::runOnLargeStack(depth, [] { throw std::runtime_error("deep"); }), std::runtime_error);
}

// The main thread's stack holds what its limit lets it grow to; a thread
// started here holds its own size; any other thread's is unknown, so it
// holds nothing.
TEST(LargeStackTest, KnowsWhatTheCallersStackHolds) {
  const size_t size = size_t{2} << 20;
  struct rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &limit), 0);
  bool mainHolds = limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= size;
  EXPECT_EQ(LargeStack::callerStackHolds(size), mainHolds);
  bool ownHolds = false, ownHoldsMore = true;
  ASSERT_TRUE(LargeStack::runOnNewThread(size, [&] {
    ownHolds = LargeStack::callerStackHolds(size);
    ownHoldsMore = LargeStack::callerStackHolds(2 * size);
  }));
  EXPECT_TRUE(ownHolds);
  EXPECT_FALSE(ownHoldsMore);
  bool otherHolds = true;
  std::thread([&] { otherHolds = LargeStack::callerStackHolds(1); }).join();
  EXPECT_FALSE(otherHolds);
}

}  // namespace
}  // namespace zd
