/*
 * Exercises the integer range set and range map: how added ranges join, how a removal splits one,
 * and how a map write replaces or joins its neighbours. Results are read back as printed text, by
 * point lookup and as entry lists.
 */
#include <gtest/gtest.h>

#include "base/RangeMap.h"
#include "base/RangeSet.h"

namespace zd {
namespace {

TEST(RangeTest, ConnectedClosedRangesMergeOnlyWhenTheyShareAPoint) {
  RangeSet a;
  a.add(Range::closed(2, 4));
  a.add(Range::closed(4, 7));
  EXPECT_EQ(a.toString(), u"[[2..7]]");

  // Closed ranges need a common point: 4 and 5 are adjacent integers but share none, so the two
  // stay apart.
  RangeSet b;
  b.add(Range::closed(2, 4));
  b.add(Range::closed(5, 7));
  EXPECT_EQ(b.toString(), u"[[2..4], [5..7]]");
  EXPECT_FALSE(b.rangeContaining(8).has_value());
  EXPECT_EQ(*b.rangeContaining(6), Range::closed(5, 7));

  RangeSet c;
  c.add(Range::closedOpen(1, 3));
  c.add(Range::closedOpen(3, 5));
  // [9..9) holds nothing, so it leaves no trace in the set.
  c.add(Range::closedOpen(9, 9));
  EXPECT_EQ(c.toString(), u"[[1..5)]");
}

TEST(RangeTest, RemoveSplitsRanges) {
  RangeSet s;
  s.add(Range::closedOpen(0, 10));
  s.remove(Range::closedOpen(3, 5));
  EXPECT_EQ(s.toString(), u"[[0..3), [5..10)]");
  EXPECT_EQ(Range::closed(3, 4).canonical(), Range::closedOpen(3, 5));
}

TEST(RangeTest, RangeMapPutOverwritesAndCoalesces) {
  RangeMap<int> m;
  m.put(Range::closedOpen(0, 10), 1);
  m.put(Range::closedOpen(3, 5), 2);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(*m.get(2), 1);
  EXPECT_EQ(*m.get(3), 2);
  EXPECT_EQ(*m.get(5), 1);
  EXPECT_FALSE(m.get(10).has_value());

  // Coalescing joins touching ranges only when their values are equal: the two sevens become
  // [0..6), the eight stays separate.
  RangeMap<int> c;
  c.putCoalescing(Range::closedOpen(0, 3), 7);
  c.putCoalescing(Range::closedOpen(3, 6), 7);
  c.putCoalescing(Range::closedOpen(6, 8), 8);
  auto entries = c.asMapOfRanges();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].first, Range::closedOpen(0, 6));
}

}  // namespace
}  // namespace zd
