// The stacks that deep nesting is laid out on: one that holds the nesting,
// reused when it is large enough, made anew when it is not, failures handed
// back to the caller.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zd
