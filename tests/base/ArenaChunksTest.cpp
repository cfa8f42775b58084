// The chunks of bump arenas: huge chunks aligned for huge pages, and a
// thread's freed chunks taken again by its next arenas, within the cache's
// bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "base/Arena.h"
#include "base/ArenaChunks.h"

namespace zd {
namespace {

using ArenaChunks::kHugeChunk;

bool within(const void* p, const void* begin, size_t size) {
  auto a = reinterpret_cast<uintptr_t>(p);
  auto b = reinterpret_cast<uintptr_t>(begin);
  return a >= b && a < b + size;
}

TEST(ArenaChunksTest, HugeChunksAreAlignedAndReusedByTheThreadsNextArena) {
  // On a thread of its own, so that no earlier test's cache is in the way.
  std::thread([] {
    ArenaChunks::Chunk huge = ArenaChunks::take(1, kHugeChunk);
    EXPECT_EQ(huge.size, kHugeChunk);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(huge.memory) % kHugeChunk, 0u);
    huge.memory[0] = huge.memory[kHugeChunk - 1] = 1;
    ArenaChunks::give(huge);
    // The next arena starts in the cached chunk, however small it starts.
    {
      BumpArena arena;
      EXPECT_TRUE(within(arena.allocate(16, 8), huge.memory, kHugeChunk));
    }
    // Its arena gave it back: taken again, once.
    ArenaChunks::Chunk again = ArenaChunks::take(kHugeChunk, kHugeChunk);
    EXPECT_EQ(again.memory, huge.memory);
    ArenaChunks::Chunk fresh = ArenaChunks::take(kHugeChunk, kHugeChunk);
    EXPECT_NE(fresh.memory, huge.memory);
    // The cache holds at most kCachedBytes; the rest goes to the system.
    ArenaChunks::give(again);
    ArenaChunks::give(fresh);
    static_assert(ArenaChunks::kCachedBytes < 2 * kHugeChunk);
    ArenaChunks::Chunk kept = ArenaChunks::take(kHugeChunk, kHugeChunk);
    EXPECT_EQ(kept.memory, again.memory);
    ArenaChunks::give(kept);
    ArenaChunks::releaseCached();
  }).join();
}

TEST(ArenaChunksTest, EachTakeGetsTheCachedChunkThatFitsItsWish) {
  std::thread([] {
    ArenaChunks::releaseCached();
    constexpr size_t kSmall = size_t{64} << 10;
    constexpr size_t kLarge = size_t{192} << 10;
    ArenaChunks::Chunk small = ArenaChunks::take(1, kSmall);
    ArenaChunks::Chunk large = ArenaChunks::take(1, kLarge);
    ArenaChunks::Chunk other = ArenaChunks::take(1, kSmall);
    ArenaChunks::give(large);
    ArenaChunks::give(small);
    ArenaChunks::give(other);
    // A small wish leaves the large chunk to the arena that wants it.
    ArenaChunks::Chunk a = ArenaChunks::take(16, kSmall);
    EXPECT_EQ(a.size, kSmall);
    ArenaChunks::Chunk b = ArenaChunks::take(16, kLarge);
    EXPECT_EQ(b.memory, large.memory);
    // Nothing cached is as large as wished: the small chunk still serves
    // before the system is asked, but not a need it cannot hold.
    ArenaChunks::Chunk c = ArenaChunks::take(16, kLarge);
    EXPECT_EQ(c.size, kSmall);
    EXPECT_NE(c.memory, a.memory);
    ArenaChunks::give(c);
    ArenaChunks::Chunk d = ArenaChunks::take(kSmall + 1, kSmall);
    EXPECT_EQ(d.size, kSmall + 1);
    for (ArenaChunks::Chunk chunk : {a, b, d}) ArenaChunks::give(chunk);
    ArenaChunks::releaseCached();
  }).join();
}

TEST(ArenaChunksTest, ArenaGrowsFromSmallChunksAndHoldsLargeValues) {
  std::thread([] {
    ArenaChunks::releaseCached();
    BumpArena arena;
    // Many small values, then one larger than any chunk: all stay valid.
    std::vector<int*> values;
    for (int i = 0; i < 300000; ++i) values.push_back(arena.make<int>(i));
    char* large = arena.allocateArray<char>(3 * kHugeChunk);
    large[0] = large[3 * kHugeChunk - 1] = 7;
    for (int i = 0; i < 300000; ++i) ASSERT_EQ(*values[static_cast<size_t>(i)], i);
    EXPECT_GE(arena.bytesAllocated(), 300000 * sizeof(int) + 3 * kHugeChunk);
  }).join();
}

}  // namespace
}  // namespace zd
