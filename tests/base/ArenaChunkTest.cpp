#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/ArenaChunk.h"

namespace zd {
namespace {

// Every byte of a chunk is there to write, also of the chunks mapped on
// their own and cut to a huge page's alignment, and chunks never overlap.
TEST(ArenaChunkTest, ChunksHoldTheirWholeSize) {
  const size_t mb = size_t{1} << 20;
  const std::vector<size_t> sizes = {1, 64 << 10, 2 * mb - 1, 2 * mb, 2 * mb + 1, 5 * mb, 8 * mb};
  std::vector<ArenaChunk::Chunk> chunks;
  for (size_t size : sizes) {
    ArenaChunk::Chunk chunk = ArenaChunk::allocate(size);
    ASSERT_GE(chunk.size, size);
    std::memset(chunk.data, static_cast<int>(chunks.size() + 1), chunk.size);
    chunks.push_back(chunk);
  }
  for (size_t i = 0; i < chunks.size(); ++i) {
    const ArenaChunk::Chunk& chunk = chunks[i];
    EXPECT_EQ(chunk.data[0], static_cast<char>(i + 1)) << sizes[i];
    EXPECT_EQ(chunk.data[chunk.size - 1], static_cast<char>(i + 1)) << sizes[i];
#if defined(__linux__)
    if (sizes[i] >= 2 * mb) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(chunk.data) % (2 * mb), 0u) << sizes[i];
      EXPECT_EQ(chunk.size % (2 * mb), 0u) << sizes[i];
    }
#endif
  }
  for (const ArenaChunk::Chunk& chunk : chunks) ArenaChunk::release(chunk);
}

}  // namespace
}  // namespace zd
