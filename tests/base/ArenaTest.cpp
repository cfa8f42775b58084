// Bump arenas told what they will hand out: chunks that cover the
// expectation with little unused, growth past it, and a cached chunk far
// larger than an arena needs left for another arena.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "base/Arena.h"
#include "base/ArenaChunks.h"

namespace zd {
namespace {

using ArenaChunks::kHugeChunk;

constexpr size_t kKb = 1024;

// Fills an arena with `bytes` in values of 48 bytes and checks them.
void fill(BumpArena& arena, size_t bytes) {
  std::vector<char*> values;
  for (size_t i = 0; i < bytes / 48; ++i) {
    char* p = arena.allocateArray<char>(48);
    p[0] = static_cast<char>(i);
    values.push_back(p);
  }
  for (size_t i = 0; i < values.size(); ++i) ASSERT_EQ(values[i][0], static_cast<char>(i));
}

TEST(ArenaTest, ChunksCoverTheExpectationWithLittleUnused) {
  std::thread([] {
    struct Case {
      size_t expected;
      size_t used;
      size_t atMost;  // the bytes of chunks the arena may take
    };
    const Case cases[] = {
        {300 * kKb, 290 * kKb, 320 * kKb},     // one chunk of the rest, rounded up
        {20 * kKb, 18 * kKb, 32 * kKb},        // a small one, in steps of 16 KB
        {1600 * kKb, 1500 * kKb, kHugeChunk},  // most of a huge chunk: a huge one
        {kHugeChunk + 100 * kKb, kHugeChunk + 50 * kKb, kHugeChunk + 128 * kKb},
        // Past the expectation, steps of an eighth of it, doubling.
        {1024 * kKb, 1300 * kKb, 1024 * kKb + 128 * kKb + 256 * kKb},
        {0, 100 * kKb, 64 * kKb + 128 * kKb},  // none: the doubling from 64 KB
    };
    for (const Case& c : cases) {
      ArenaChunks::releaseCached();
      BumpArena arena(c.expected);
      fill(arena, c.used);
      EXPECT_GE(arena.bytesAllocated(), c.used) << c.expected;
      EXPECT_LE(arena.bytesAllocated(), c.atMost) << c.expected;
    }
    ArenaChunks::releaseCached();
  }).join();
}

TEST(ArenaTest, AnArenaThatExpectsLittleLeavesACachedHugeChunkToOneThatNeedsIt) {
  std::thread([] {
    ArenaChunks::releaseCached();
    ArenaChunks::Chunk huge = ArenaChunks::take(1, kHugeChunk);
    ArenaChunks::give(huge);
    BumpArena small(200 * kKb);
    char* p = small.allocateArray<char>(16);
    EXPECT_FALSE(p >= huge.memory && p < huge.memory + kHugeChunk);
    BumpArena large(kHugeChunk);
    char* q = large.allocateArray<char>(16);
    EXPECT_TRUE(q >= huge.memory && q < huge.memory + kHugeChunk);
  }).join();
}

}  // namespace
}  // namespace zd
