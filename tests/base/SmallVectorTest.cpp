// SmallVector keeps its values in order across the move from its inline
// room to the heap, and copies and moves keep them whichever room holds them.
#include <gtest/gtest.h>

#include <numeric>
#include <utility>
#include <vector>

#include "base/SmallVector.h"

namespace zd {
namespace {

using Small = SmallVector<int, 4>;

std::vector<int> valuesOf(const Small& v) { return std::vector<int>(v.begin(), v.end()); }

TEST(SmallVectorTest, KeepsItsValuesInsideAndOnTheHeap) {
  // Empty, inside, exactly full, one past, several doublings.
  for (int n : {0, 1, 4, 5, 9, 33}) {
    std::vector<int> expected(n);
    std::iota(expected.begin(), expected.end(), 10);
    Small v;
    for (int x : expected) v.push_back(x);
    ASSERT_EQ(valuesOf(v), expected) << n;
    EXPECT_EQ(v.size(), static_cast<size_t>(n));

    Small copy(v);
    Small assigned{99};
    assigned = v;
    EXPECT_EQ(valuesOf(copy), expected) << n;
    EXPECT_EQ(valuesOf(assigned), expected) << n;
    copy.push_back(-1);  // a copy owns its values
    EXPECT_EQ(valuesOf(v), expected) << n;

    Small moved(std::move(copy));
    expected.push_back(-1);
    EXPECT_EQ(valuesOf(moved), expected) << n;
    Small moveAssigned{7, 8};
    moveAssigned = std::move(moved);
    EXPECT_EQ(valuesOf(moveAssigned), expected) << n;

    while (!moveAssigned.empty()) {
      EXPECT_EQ(moveAssigned.back(), expected.back());
      moveAssigned.pop_back();
      expected.pop_back();
    }
  }
}

TEST(SmallVectorTest, ViewsAndRanges) {
  int source[] = {3, 1, 4, 1, 5, 9};
  Small v(std::begin(source), std::end(source));
  std::span<const int> view = v;
  EXPECT_EQ(std::vector<int>(view.begin(), view.end()), (std::vector<int>{3, 1, 4, 1, 5, 9}));
  EXPECT_EQ(v.front(), 3);
  EXPECT_EQ(v[5], 9);
  v.clear();
  EXPECT_TRUE(v.empty());
  v.push_back(2);
  EXPECT_EQ(valuesOf(v), std::vector<int>{2});
}

}  // namespace
}  // namespace zd
