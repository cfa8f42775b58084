// The persistent map against a plain map: random updates, every old version
// kept intact, structure shared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "base/PersistentMap.h"

namespace zd {
namespace {

struct Key : HasUniqueId {};

TEST(PersistentMapTest, MatchesAPlainMapAndKeepsOldVersions) {
  std::vector<std::unique_ptr<Key>> keys;
  for (int i = 0; i < 300; ++i) keys.push_back(std::make_unique<Key>());
  std::mt19937 random(42);
  std::vector<PersistentMap<Key, int>> versions{PersistentMap<Key, int>()};
  std::vector<std::map<UniqueId, int>> expected{{}};
  for (int step = 0; step < 5000; ++step) {
    size_t from = random() % versions.size();
    Key* key = keys[random() % keys.size()].get();
    PersistentMap<Key, int> next;
    std::map<UniqueId, int> model = expected[from];
    if (random() % 3 == 0) {
      next = versions[from].erase(key);
      model.erase(key->id);
    } else {
      int value = static_cast<int>(random() % 10);
      next = versions[from].set(key, value);
      model[key->id] = value;
    }
    versions.push_back(next);
    expected.push_back(model);
  }
  for (size_t v = 0; v < versions.size(); v += 97) {
    std::map<UniqueId, int> seen;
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

// Cutting the entries of an id interval out of a version and putting them
// into the rest gives the same entries back, and balanced trees, for
// intervals at the ends, in the middle, empty, and covering everything.
TEST(PersistentMapTest, SlicesPutBackGiveTheSameEntries) {
  std::vector<std::unique_ptr<Key>> keys;
  for (int i = 0; i < 400; ++i) keys.push_back(std::make_unique<Key>());
  UniqueId first = keys.front()->id, last = keys.back()->id;
  std::mt19937 random(7);
  auto balanced = [](const PersistentMap<Key, int>& m) { return m.height() <= 1.45 * std::log2(m.size() + 2.0) + 1; };
  for (int round = 0; round < 300; ++round) {
    PersistentMap<Key, int> whole;
    std::map<UniqueId, int> model;
    size_t n = random() % keys.size();
    for (size_t i = 0; i < n; ++i) {
      Key* key = keys[random() % keys.size()].get();
      int value = static_cast<int>(random() % 10);
      whole = whole.set(key, value);
      model[key->id] = value;
    }
    UniqueId a = first - 2 + static_cast<UniqueId>(random() % (last - first + 5));
    UniqueId b = first - 2 + static_cast<UniqueId>(random() % (last - first + 5));
    if (round % 10 == 0) a = first, b = last;
    UniqueId lo = std::min(a, b), hi = std::max(a, b);
    PersistentMap<Key, int> slice = whole.slice(lo, hi);
    PersistentMap<Key, int> rest = whole;
    std::map<UniqueId, int> inSlice;
    for (auto& key : keys) {
      if (key->id < lo || key->id > hi) continue;
      rest = rest.erase(key.get());
      if (auto it = model.find(key->id); it != model.end()) inSlice.insert(*it);
    }
    std::map<UniqueId, int> seen;
    slice.forEach([&](const Key* k, int value) { seen[k->id] = value; });
    EXPECT_EQ(seen, inSlice) << "round " << round;
    EXPECT_EQ(whole.hasKeysIn(lo, hi), !inSlice.empty());
    EXPECT_FALSE(rest.hasKeysIn(lo, hi));
    PersistentMap<Key, int> back = rest.withSlice(slice, lo);
    EXPECT_EQ(back, whole) << "round " << round;
    EXPECT_TRUE(balanced(slice) && balanced(back)) << "round " << round;
  }
}

// Values that count how many of them live: every value a version held is
// destroyed with the last version, whether it sat in the tree or among the
// recently set entries, and versions made by runs of ascending keys (as the
// search sets them), by two interleaved runs and by updates agree with a
// plain map.
struct Counted {
  static inline int live = 0;
  int n = 0;
  explicit Counted(int v) : n(v) { ++live; }
  Counted(const Counted& o) : n(o.n) { ++live; }
  Counted(Counted&& o) noexcept : n(o.n) { ++live; }
  Counted& operator=(const Counted&) = default;
  ~Counted() { --live; }
  friend bool operator==(const Counted& a, const Counted& b) { return a.n == b.n; }
};

TEST(PersistentMapTest, RunsOfKeysKeepEveryValueOnceAndFreeIt) {
  std::vector<std::unique_ptr<Key>> keys;
  for (int i = 0; i < 200; ++i) keys.push_back(std::make_unique<Key>());
  struct Pattern {
    const char* name;
    size_t (*keyAt)(size_t step);
  };
  const Pattern patterns[] = {
      {"ascending", [](size_t step) { return step % 200; }},
      {"two interleaved runs", [](size_t step) { return step % 2 == 0 ? (step / 2) % 100 : 100 + (step / 2) % 100; }},
      {"descending", [](size_t step) { return 199 - step % 200; }},
      // The tree's ends come first, so every later run falls into the one gap between them.
      {"ends first, then the gap", [](size_t step) { return step < 2 ? step * 199 : 1 + (step - 2) % 198; }},
      // Runs into the gap below a key set early, then one running past it.
      {"a gap, then past its end", [](size_t step) { return step == 0 ? 100 : (step - 1) % 200; }},
  };
  for (const Pattern& pattern : patterns) {
    {
      std::vector<PersistentMap<Key, Counted>> versions{PersistentMap<Key, Counted>()};
      std::vector<std::map<UniqueId, int>> expected{{}};
      for (size_t step = 0; step < 450; ++step) {
        const Key* key = keys[pattern.keyAt(step)].get();
        int value = static_cast<int>(step % 7);
        versions.push_back(versions.back().set(key, Counted(value)));
        expected.push_back(expected.back());
        expected.back()[key->id] = value;
      }
      for (size_t v = 0; v < versions.size(); v += 13) {
        std::map<UniqueId, int> seen;
        versions[v].forEach([&](const Key* k, const Counted& value) { seen[k->id] = value.n; });
        EXPECT_EQ(seen, expected[v]) << pattern.name << ", version " << v;
        for (auto& key : keys) {
          const Counted* got = versions[v].get(key.get());
          auto it = expected[v].find(key->id);
          ASSERT_EQ(got != nullptr, it != expected[v].end()) << pattern.name;
          if (got) {
            EXPECT_EQ(got->n, it->second) << pattern.name;
          }
        }
      }
      EXPECT_EQ(versions.back().erase(keys[0].get()).size(), static_cast<int>(expected.back().size()) - 1);
      EXPECT_LT(versions.back().height(), 1.45 * std::log2(versions.back().size() + 2)) << pattern.name;
    }
    EXPECT_EQ(Counted::live, 0) << pattern.name;
  }
}

// Versions made one from another share the buffer of recent entries: a
// branch taken from an older version, while a newer one goes on from it,
// must neither see the newer entries nor show its own in them, before and
// after the buffer fills and goes into the tree.
TEST(PersistentMapTest, BranchesFromOlderVersionsStayApart) {
  std::vector<std::unique_ptr<Key>> keys;
  for (int i = 0; i < 300; ++i) keys.push_back(std::make_unique<Key>());
  std::vector<PersistentMap<Key, int>> chain{PersistentMap<Key, int>()};
  std::vector<PersistentMap<Key, int>> branches;
  std::vector<std::map<UniqueId, int>> chainModels{{}}, branchModels;
  for (int step = 0; step < 150; ++step) {
    // The chain takes every other key; a branch from a few versions back
    // takes one from the far end, as a second run of ids.
    chain.push_back(chain.back().set(keys[2 * step].get(), step));
    chainModels.push_back(chainModels.back());
    chainModels.back()[keys[2 * step]->id] = step;
    size_t from = chain.size() - 1 - static_cast<size_t>(step % 4);
    const Key* other = keys[299 - step].get();
    branches.push_back(chain[from].set(other, -step));
    branchModels.push_back(chainModels[from]);
    branchModels.back()[other->id] = -step;
  }
  auto contents = [](const PersistentMap<Key, int>& m) {
    std::map<UniqueId, int> seen;
    m.forEach([&](const Key* k, int value) { seen[k->id] = value; });
    return seen;
  };
  for (size_t v = 0; v < chain.size(); ++v) EXPECT_EQ(contents(chain[v]), chainModels[v]) << "chain " << v;
  for (size_t v = 0; v < branches.size(); ++v) {
    EXPECT_EQ(contents(branches[v]), branchModels[v]) << "branch " << v;
    for (auto& key : keys) {
      const int* got = branches[v].get(key.get());
      auto it = branchModels[v].find(key->id);
      ASSERT_EQ(got != nullptr, it != branchModels[v].end()) << "branch " << v;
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
  EXPECT_EQ(s.insert(&b), PersistentSet<Key>().insert(&b).insert(&a));
}

}  // namespace
}  // namespace zd
