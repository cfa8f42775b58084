#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "layout/ops/RisingIndexes.h"

namespace zd {
namespace {

// Indexes at the edges of words, in one word and many words apart, read
// back as added.
TEST(RisingIndexesTest, ReadsBackWhatWasAdded) {
  std::vector<size_t> dense(300);
  for (size_t i = 0; i < dense.size(); ++i) dense[i] = i;
  const std::vector<std::vector<size_t>> cases{
      {}, {0}, {63}, {64}, {0, 63, 64, 127, 128}, {5, 6, 7, 1000, 1001, 100000}, dense,
  };
  for (const std::vector<size_t>& indexes : cases) {
    RisingIndexes set;
    set.reserve(100);
    for (size_t i : indexes) set.push_back(i);
    EXPECT_EQ(set.empty(), indexes.empty());
    std::vector<size_t> read;
    for (size_t i : set) read.push_back(i);
    EXPECT_EQ(read, indexes);
    // Every n-th, and every third from an offset of each, skipping words.
    for (size_t step : {size_t{1}, size_t{3}}) {
      for (size_t from = 0; from < std::min<size_t>(step, indexes.size()); ++from) {
        RisingIndexes::Select select(set);
        for (size_t n = from; n < indexes.size(); n += step) EXPECT_EQ(select(n), indexes[n]) << n;
      }
    }
  }
}

}  // namespace
}  // namespace zd
