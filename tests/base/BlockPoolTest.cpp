// The block pool: distinct, aligned objects; released ones reused; blocks
// given back once nothing is alive, a few kept; a thread's pool apart from
// another's; and the persistent maps leave no node alive behind them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "base/BlockPool.h"
#include "base/PersistentMap.h"

namespace zd {
namespace {

struct alignas(16) Wide {
  char bytes[48];
};
struct Narrow {
  void* next;
};

template <typename T>
void handsOutDistinctAlignedObjectsAndReusesThem(size_t count) {
  using Pool = BlockPool<T>;
  ASSERT_EQ(Pool::liveCount(), 0u);
  std::vector<void*> objects;
  std::set<uintptr_t> addresses;
  for (size_t i = 0; i < count; ++i) {
    void* p = Pool::allocate();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(T), 0u);
    // Written whole: an object overlapping another or a block's header
    // would corrupt it.
    std::fill_n(static_cast<char*>(p), sizeof(T), static_cast<char>(i));
    addresses.insert(reinterpret_cast<uintptr_t>(p));
    objects.push_back(p);
  }
  EXPECT_EQ(addresses.size(), count);
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(static_cast<char*>(objects[i])[sizeof(T) - 1], static_cast<char>(i));
  }
  EXPECT_EQ(Pool::liveCount(), count);
  // One released while others live comes back next.
  Pool::release(objects[count / 2]);
  EXPECT_EQ(Pool::allocate(), objects[count / 2]);
  size_t blocks = Pool::blockCount();
  for (void* p : objects) Pool::release(p);
  EXPECT_EQ(Pool::liveCount(), 0u);
  EXPECT_LE(Pool::blockCount(), std::min<size_t>(blocks, 16));
  // The blocks kept are carved anew from their start.
  if (Pool::blockCount() > 0) {
    void* again = Pool::allocate();
    EXPECT_TRUE(addresses.contains(reinterpret_cast<uintptr_t>(again)));
    Pool::release(again);
  }
}

TEST(BlockPoolTest, HandsOutDistinctAlignedObjectsAndGivesBlocksBack) {
  // One object, a block's worth and more, and far more than is kept.
  for (size_t count : {1u, 1365u, 1366u, 5000u, 40000u}) {
    SCOPED_TRACE(count);
    handsOutDistinctAlignedObjectsAndReusesThem<Wide>(count);
    handsOutDistinctAlignedObjectsAndReusesThem<Narrow>(count);
  }
}

TEST(BlockPoolTest, EachThreadHasItsOwnPool) {
  void* mine = BlockPool<Wide>::allocate();
  std::thread([] {
    EXPECT_EQ(BlockPool<Wide>::liveCount(), 0u);
    std::vector<void*> objects;
    for (int i = 0; i < 3000; ++i) objects.push_back(BlockPool<Wide>::allocate());
    for (void* p : objects) BlockPool<Wide>::release(p);
    // Blocks kept past the thread's end go with it.
    objects.push_back(BlockPool<Wide>::allocate());
  }).join();
  EXPECT_EQ(BlockPool<Wide>::liveCount(), 1u);
  BlockPool<Wide>::release(mine);
}

struct Key : HasUniqueId {};
using Map = PersistentMap<Key, int>;

TEST(BlockPoolTest, MapsLeaveNoNodeAlive) {
  std::vector<std::unique_ptr<Key>> keys;
  for (int i = 0; i < 2000; ++i) keys.push_back(std::make_unique<Key>());
  {
    std::vector<PersistentMap<Key, int>> versions{PersistentMap<Key, int>()};
    for (size_t i = 0; i < keys.size(); ++i) {
      // Branches from older versions and erasures as well as runs.
      const PersistentMap<Key, int>& from = versions[i % 7 == 0 ? i / 2 : i];
      versions.push_back(i % 5 == 0 ? from.erase(keys[i / 3].get()) : from.set(keys[i].get(), static_cast<int>(i)));
    }
    PersistentMap<Key, int> slice = versions.back().slice(keys[500]->id, keys[1500]->id);
    PersistentMap<Key, int> rest = versions.back();
    versions.back().forEach([&](const Key* key, int) {
      if (keys[500]->id <= key->id && key->id <= keys[1500]->id) rest = rest.erase(key);
    });
    versions.push_back(rest.withSlice(slice, keys[500]->id));
    EXPECT_EQ(versions.back(), versions[versions.size() - 2]);
    EXPECT_GT(Map::liveTreeNodes(), 0u);
  }
  // No version is left, so no node may be.
  EXPECT_EQ(Map::liveTreeNodes(), 0u);
}

}  // namespace
}  // namespace zd
