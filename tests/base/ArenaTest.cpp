// Bump arenas told what they will hand out: chunks that cover the
// expectation with little unused as they fill, and growth past it. Task
// arenas: the caches they empty before they go, and the values they leave.
#include <gtest/gtest.h>

#include <string>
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
        {300 * kKb, 290 * kKb, 320 * kKb},     // steps of 64 KB at least
        {20 * kKb, 18 * kKb, 32 * kKb},        // a small one: the rest, in steps of 16 KB
        {1600 * kKb, 1500 * kKb, 1600 * kKb},  // steps of an eighth, rounded up to 64 KB
        {kHugeChunk + 100 * kKb, kHugeChunk + 50 * kKb, kHugeChunk + 192 * kKb},
        // Partly filled, an arena holds about what it handed out: a task's
        // arena is less than half full while its translation's other memory
        // is alive, and a chunk for the whole expectation had made that the
        // task's peak.
        {kHugeChunk + 100 * kKb, 800 * kKb, 800 * kKb + 320 * kKb},
        // Stopping short of the expectation: the chunks near its end are
        // smaller than a step, so the last one is mostly used.
        {1024 * kKb, 930 * kKb, 960 * kKb},
        // A little past it: a quarter step, not a whole one.
        {1024 * kKb, 1040 * kKb, 1024 * kKb + 32 * kKb},
        // Further past it: a step in quarters, then steps up to twice the
        // expectation, so that the last chunk is no larger than a step.
        {1024 * kKb, 1300 * kKb, 1024 * kKb + 128 * kKb + 256 * kKb},
        {1024 * kKb, 2000 * kKb, 2048 * kKb},
        // Past twice the expectation: a step more than was taken past it,
        // doubling what the arena holds past it.
        {1024 * kKb, 2600 * kKb, 2048 * kKb + 1152 * kKb},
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

// Counts its lives: made, and ended (destroyed).
struct Counted {
  static inline int made = 0;
  static inline int ended = 0;
  Counted() { ++made; }
  ~Counted() { ++ended; }
  std::vector<std::string> held;
};

TEST(ArenaTest, ResettingCachesEmptiesThemAndLeavesOtherValues) {
  Counted::made = Counted::ended = 0;
  {
    Arena arena;
    Counted* first = arena.makeCache<Counted>();
    Counted* value = arena.make<Counted>();
    Counted* second = arena.makeCache<Counted>();
    for (Counted* c : {first, value, second}) c->held.assign(100, std::string(64, 'x'));
    arena.resetCaches();
    // Made anew where they stood, their memory given back; the value as it was.
    EXPECT_EQ(Counted::made, 5);
    EXPECT_EQ(Counted::ended, 2);
    EXPECT_TRUE(first->held.empty());
    EXPECT_EQ(first->held.capacity(), 0u);
    EXPECT_TRUE(second->held.empty());
    EXPECT_EQ(value->held.size(), 100u);
    // A cache fills again after a reset, and a second reset empties it.
    first->held.push_back("again");
    arena.resetCaches();
    EXPECT_TRUE(first->held.empty());
    EXPECT_EQ(Counted::made, 7);
  }
  // The arena ends each life once: caches and value alike.
  EXPECT_EQ(Counted::ended, Counted::made);
}

}  // namespace
}  // namespace zd
