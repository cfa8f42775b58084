// The op list in blocks: order and indexes across block boundaries, blocks
// freed behind a reader, copies.
#include <gtest/gtest.h>

#include <vector>

#include "layout/ops/Op.h"
#include "layout/ops/OpList.h"

namespace zd {
namespace {

// Distinct op addresses for the list to hold; the list never reads an op.
std::vector<Op*> fakeOps(size_t n) {
  static CloseOp* const base = &CloseOp::CLOSE;
  std::vector<Op*> ops;
  for (size_t i = 0; i < n; ++i) ops.push_back(reinterpret_cast<Op*>(reinterpret_cast<uintptr_t>(base) + 8 * i));
  return ops;
}

TEST(OpListTest, KeepsOrderAndIndexesAcrossBlocks) {
  // Sizes around the smallest block (256 ops) and one much larger.
  for (size_t n : {0u, 1u, 255u, 256u, 257u, 513u, 5000u}) {
    std::vector<Op*> ops = fakeOps(n);
    OpList list;
    for (Op* op : ops) list.push_back(op);
    ASSERT_EQ(list.size(), n);
    EXPECT_EQ(list.empty(), n == 0);
    EXPECT_EQ(list.toVector(), ops) << n;
    std::vector<Op*> byBlock;
    for (size_t b = 0; b < list.blockCount(); ++b) {
      for (Op* op : list.block(b)) byBlock.push_back(op);
    }
    EXPECT_EQ(byBlock, ops) << n;
    for (size_t i = 0; i < n; i += 97) EXPECT_EQ(list[i], ops[i]) << n << " at " << i;
    OpList copy = list;
    EXPECT_EQ(copy, list);
    OpList moved = std::move(copy);
    EXPECT_EQ(moved, list);
    EXPECT_TRUE(copy.empty());
    copy = std::move(moved);
    if (n > 0) {
      copy[n - 1] = nullptr;
      EXPECT_FALSE(copy == list);
    }
  }
}

TEST(OpListTest, BlockSizeFollowsTheExpectedCount) {
  EXPECT_EQ(OpList().blockSize(), 256u);
  EXPECT_EQ(OpList(8000).blockSize(), 1024u);
  EXPECT_EQ(OpList(100000).blockSize(), 2048u);
}

TEST(OpListTest, ReleasesOnlyWholeBlocksBehindTheReader) {
  std::vector<Op*> ops = fakeOps(1000);
  OpList list;
  for (Op* op : ops) list.push_back(op);
  const size_t block = list.blockSize();
  // A reader at op i still reads ops i and beyond, in its own block and the next.
  for (size_t i = 0; i < ops.size(); ++i) {
    if (i % block == 0) list.releaseBefore(i);
    ASSERT_EQ(list[i], ops[i]) << i;
  }
  EXPECT_EQ(list.size(), ops.size());
  EXPECT_TRUE(list.block(0).empty());
  // The block that holds the tail stays, so the list still grows.
  list.releaseBefore(ops.size());
  list.push_back(ops[0]);
  EXPECT_EQ(list[ops.size()], ops[0]);
  EXPECT_EQ(list.size(), ops.size() + 1);
}

}  // namespace
}  // namespace zd
