// A thread's node pools: released nodes are handed out again, and
// releaseNodePools empties the pools of every node type without closing them.
#include <gtest/gtest.h>

#include <thread>

#include "base/NodePool.h"

namespace zd {
namespace {

struct Small {
  void* a[2];
};
struct Large {
  char bytes[1000];
};

TEST(NodePoolTest, ReleasingThePoolsEmptiesEveryTypesAndTheyFillAgain) {
  // On a thread of its own, so that no earlier test's nodes are in the way.
  std::thread([] {
    void* small = NodePool<Small>::allocate();
    void* large[3] = {NodePool<Large>::allocate(), NodePool<Large>::allocate(), NodePool<Large>::allocate()};
    NodePool<Small>::release(small);
    for (void* p : large) NodePool<Large>::release(p);
    EXPECT_EQ(NodePool<Small>::kept(), 1u);
    EXPECT_EQ(NodePool<Large>::kept(), 3u);
    // The last released is the next handed out.
    void* again = NodePool<Large>::allocate();
    EXPECT_EQ(again, large[2]);
    EXPECT_EQ(NodePool<Large>::kept(), 2u);

    releaseNodePools();
    EXPECT_EQ(NodePool<Small>::kept(), 0u);
    EXPECT_EQ(NodePool<Large>::kept(), 0u);
    NodePool<Large>::release(again);
    EXPECT_EQ(NodePool<Large>::kept(), 1u);
    releaseNodePools();
    EXPECT_EQ(NodePool<Large>::kept(), 0u);
  }).join();
}

}  // namespace
}  // namespace zd
