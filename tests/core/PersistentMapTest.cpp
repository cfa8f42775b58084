// The persistent map against a plain map: random updates, every old version
// kept intact, structure shared.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "core/PersistentMap.h"

namespace zd {
namespace {

// Nothing but an id: the model map below is keyed by that id, while the persistent map takes the
// key's address.
struct Key : HasUniqueId {};

TEST(PersistentMapTest, MatchesAPlainMapAndKeepsOldVersions) {
  std::vector<std::unique_ptr<Key>> keys;
  for (int i = 0; i < 300; ++i) keys.push_back(std::make_unique<Key>());
  // A fixed seed, so that a failing sequence of updates comes back on the next run.
  std::mt19937 random(42);
  std::vector<PersistentMap<Key, int>> versions{PersistentMap<Key, int>()};
  std::vector<std::map<UniqueId, int>> expected{{}};
  for (int step = 0; step < 5000; ++step) {
    // Each update starts from a random earlier version, not the newest, so versions branch and an
    // update that wrote into shared structure would spoil a sibling.
    size_t from = random() % versions.size();
    Key* key = keys[random() % keys.size()].get();
    PersistentMap<Key, int> next;
    std::map<UniqueId, int> model = expected[from];
    if (random() % 3 == 0) {
      next = versions[from].erase(key);
      model.erase(key->id);
    } else {
      // Only ten values, so that a set often repeats the value already there.
      int value = static_cast<int>(random() % 10);
      next = versions[from].set(key, value);
      model[key->id] = value;
    }
    versions.push_back(next);
    expected.push_back(model);
  }
  // Checked only after all 5000 updates, so that late damage to an early version shows; steps of
  // 97 take 52 of the 5001 versions.
  for (size_t v = 0; v < versions.size(); v += 97) {
    std::map<UniqueId, int> seen;
    // Strictly rising ids prove both the order of forEach and that no key comes twice; starting
    // from 0 also demands that ids be positive.
    UniqueId last = 0;
    versions[v].forEach([&](const Key* k, int value) {
      EXPECT_GT(k->id, last);
      last = k->id;
      seen[k->id] = value;
    });
    EXPECT_EQ(seen, expected[v]) << "version " << v;
    for (auto& key : keys) {
      auto it = expected[v].find(key->id);
      const int* got = versions[v].get(key.get());
      ASSERT_EQ(got != nullptr, it != expected[v].end());
      if (got) {
        EXPECT_EQ(*got, it->second);
      }
    }
  }
}

TEST(PersistentMapTest, UpdatesThatChangeNothingReturnTheSameVersion) {
  Key a, b;
  PersistentMap<Key, int> m = PersistentMap<Key, int>().set(&a, 1);
  EXPECT_TRUE(m.set(&a, 1).sameAs(m));
  EXPECT_FALSE(m.set(&a, 2).sameAs(m));
  EXPECT_TRUE(m.erase(&b).sameAs(m));
  PersistentSet<Key> s = PersistentSet<Key>().insert(&a);
  EXPECT_TRUE(s.insert(&a).sameAs(s));
  EXPECT_EQ(s.erase(&a), PersistentSet<Key>());
  // Equality goes by content: here a and b were inserted in opposite orders.
  EXPECT_EQ(s.insert(&b), PersistentSet<Key>().insert(&b).insert(&a));
}

}  // namespace
}  // namespace zd
