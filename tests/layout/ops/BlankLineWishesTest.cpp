// The blank-line wishes looked up from a cursor: whatever order the indexes
// come in, each answer is the plain lookup's.
#include <gtest/gtest.h>

#include <vector>

#include "layout/ops/InputMetadata.h"

namespace zd {
namespace {

TEST(BlankLineWishesTest, CursorLookupAnswersAsThePlainOneInAnyOrder) {
  std::vector<BlankLineWishes::Entry> entries;
  for (int k = 3; k < 200; k += 3) entries.emplace_back(k, k % 2 ? BlankLineWanted::YES : BlankLineWanted::NO);
  const BlankLineWishes wishes(entries);
  // Rising by small and large steps, standing still, going back a little
  // and a lot, and past both ends.
  const std::vector<std::vector<int>> orders{
      {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {3, 3, 3, 6, 6, 9},
      {0, 150, 151, 198, 199, 500},           {90, 60, 61, 30, 3, 2, -1, 195},
      {198, 0, 198, 0, 100, 99, 101},
  };
  for (const auto& order : orders) {
    size_t cursor = 0;
    for (int k : order) {
      EXPECT_EQ(wishes.find(k, cursor), wishes.find(k)) << "index " << k;
    }
  }
  const BlankLineWishes none;
  size_t cursor = 5;
  EXPECT_EQ(none.find(7, cursor), none.end());
}

}  // namespace
}  // namespace zd
