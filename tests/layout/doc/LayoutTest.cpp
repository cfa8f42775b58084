// End-to-end layout of hand-built op streams: each case is an op stream in
// the fixture's notation, a column limit and the text the search lays out.
#include <gtest/gtest.h>

#include "layout/doc/DocFixture.h"

namespace zd::doc {
namespace {

using testing::DocFixture;

// Runs tables of small documents through the layout search and compares the exact text that comes
// out. Each table row supplies an op stream, a width and the expected result; the INSTANTIATE
// lines feed the rows to the one test body, which builds a fixture per row, parses the ops and
// lays them out. The tables cover fitting and column limits, then when each fill mode takes its
// breaks, then the strategies that keep the start of a level on the current line. A new case needs
// only a new row.
struct LayoutCase {
  const char* name;
  const char* ops;
  // Inclusive: "aaaa bbbb" is 9 columns wide, so it stays whole at 9 and breaks at 8. Text without
  // a break may still run past it.
  int maxWidth;
  // Compared character by character, so indents are spelled out as spaces and lines are parted by
  // \n.
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutCases : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutCases, LaysOut) {
  const LayoutCase& c = GetParam();
  // Made afresh for each row, so that the ops of one case never join the stream of another.
  DocFixture f;
  f.ops(c.ops);
  EXPECT_EQ(f.layout(c.maxWidth), c.expected) << c.ops << " at " << c.maxWidth;
}

// A level's docs begin at its first break: tokens before it belong to the
// level around it.
const LayoutCase kFitting[] = {
    {"ends exactly at the limit", "[ aaaa ^ bbbb ]", 9, "aaaa bbbb"},
    {"one column more breaks", "[ aaaa ^ bbbb ]", 8, "aaaa\nbbbb"},
    {"an empty level fits", "a [ ] b", 2, "ab"},
    {"a forced break anywhere inside breaks the outer level", "[+2 a ^ b [ c ! d ] ]", 100, "a\n  bc\n  d"},
    {"a text wider than the limit stays whole", "aaaaaaaaaa", 4, "aaaaaaaaaa"},
    {"the column limit is met at 4", "[:limit4 ^^ aaaa ^* bb ]", 100, "aaaa bb"},
    {"the column limit is passed at 5", "[:limit4 ^^ aaaaa ^* bb ]", 100, "aaaaa\nbb"},
    {"without a limited break the limit is ignored", "[:limit4 ^^ aaaaa ^ bb ]", 100, "aaaaa bb"},
    {"an inner level is judged by its own limit", "[ ^^ a [:limit2 ^^ bbb ^* c ] ]", 100, "a\nbbb\nc"},
    {"the outer limit does not reach into an inner level", "[:limit2 ^^ a [ ^^ bbb ^* c ] ]", 100, "abbb c"},
    {"reserved width takes room but writes nothing", "[ aaa %3 ^ bb ]", 8, "aaa\nbb"},
    {"reserved width that still fits", "[ aaa %2 ^ bb ]", 8, "aaa bb"},
};
// No name generator is given, so GoogleTest numbers the cases by their place in the table;
// inserting a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Fitting, LayoutCases, ::testing::ValuesIn(kFitting));

// In the fill case "aa bb cc" takes exactly 8 columns and " dd" would reach 11, so only the last
// break is taken. In the conditional pair cc joins the first level: "aaaa bbbbcc" is 11 wide,
// which breaks at 8, giving dd its indent of 4, but fits at 12, leaving dd at column 0.
const LayoutCase kFillModes[] = {
    {"unified breaks are all taken", "[+4 a ^ b ^ c ]", 3, "a\n    b\n    c"},
    {"unified breaks stay when the level fits", "[+4 a ^ b ^ c ]", 5, "a b c"},
    {"independent breaks fill lines", "[+4 aa ~ bb ~ cc ~ dd ]", 8, "aa bb cc\n    dd"},
    {"an independent break after an overflowing split is taken", "[+2 aaaaaa ~ b ~ c ]", 5, "aaaaaa\n  b c"},
    {"a forced break is taken in a level that fits", "[ a ! b ]", 100, "a\nb"},
    {"a broken level without breaks only indents its inner levels", "[+4 aaa [ ^ b ] ]", 4, "aaa\n    b"},
    {"conditional indent when the tagged break is taken", "[ aaaa ^#1 bbbb ] [ cc ^@1+4 dd ]", 8,
     "aaaa\nbbbbcc\n    dd"},
    {"conditional indent when the tagged break is not taken", "[ aaaa ^#1 bbbb ] [ cc ^@1+4 dd ]", 12,
     "aaaa bbbbcc\ndd"},
    {"a negative indent is clamped at column 0", "[+2 a ^ b ^-4 c ]", 1, "a\n  b\nc"},
};
INSTANTIATE_TEST_SUITE_P(FillModes, LayoutCases, ::testing::ValuesIn(kFillModes));

// The depth chain [ ^^ [ ^^ ... ] ] adds nothing to the text; it only gives
// the level around it a depth.
#define CHAIN7 "[ ^^ [ ^^ [ ^^ [ ^^ [ ^^ [ ^^ [ ^^ ] ] ] ] ] ] ]"
// One level deeper than CHAIN7, so that the pair sits on both sides of the depth where the
// strategy changes. They are macros because the cases splice them between adjacent string
// literals.
#define CHAIN8 "[ ^^ [ ^^ [ ^^ [ ^^ [ ^^ [ ^^ [ ^^ [ ^^ ] ] ] ] ] ] ] ]"

// In the first case the flat text needs 17 columns, over the limit of 12, but "aaa bbb(" needs
// only 8 and stays. The outer level is then not broken, so ccc is indented by 4; with abort both
// levels break and it gets 8. In the equal-count case both candidates take two lines, and the tie
// goes to normal breaking.
const LayoutCase kStrategies[] = {
    {"last level broken where the prefix ends", "aaa [+4:last ^ bbb( [+4:accept ^^ ccc, ^ ddd) ] ]", 12,
     "aaa bbb(\n    ccc,\n    ddd)"},
    {"an inner level with ABORT is never broken inline", "aaa [+4:last ^ bbb( [+4:abort ^^ ccc, ^ ddd) ] ]", 12,
     "aaa\n    bbb(\n        ccc,\n        ddd)"},
    {"equal line counts keep normal breaking", "aaa [:last ^ bbb( [+4:accept ^^ cccc) ] ]", 12, "aaa\nbbb(cccc)"},
    {"depth 8 compares the two layouts", "aaa [:last " CHAIN7 " ^ bbb( [+4:accept ^^ cccc) ] ]", 12, "aaa\nbbb(cccc)"},
    {"depth 9 takes the last-level layout first", "aaa [:last " CHAIN8 " ^ bbb( [+4:accept ^^ cccc) ] ]", 12,
     "aaa bbb(\n    cccc)"},
    {"a prefix that does not fit prevents the inline layout",
     "aaaaaaaaaa [+4:last ^ bbb( [+4:accept ^^ ccc, ^ ddd) ] ]", 12,
     "aaaaaaaaaa\n    bbb(\n        ccc,\n        ddd)"},
    {"a last doc that is not a level gets no last-level attempt",
     "aaa [+4:last ^ bbb( [+4:accept ^^ ccc, ^ ddd) ] ^^ ; ]", 12, "aaa\n    bbb(\n        ccc,\n        ddd)\n    ;"},
    {"a suffix with a forced break prevents the inline layout",
     "aaa [+4:suffix ^^ bbb( [+4:accept ^^ ccc, ^ ddd) ] [ ^ { ! } ] ]", 13,
     "aaa\n    bbb(\n        ccc,\n        ddd)\n    {\n    }"},
    {"check inner recurses into the inner last level",
     "aaa [:last ^ b( [:last:check ^^ c( [+4:accept ^^ dd, ^ ee ] ) ] ) ]", 9, "aaa b(c(\n    dd,\n    ee))"},
    {"the suffix must fit after the inner level", "aaa [:last ^ b( [+4:accept ^^ c, ^ d ] ) ]", 5,
     "aaa\nb(\n    c,\n    d)"},
    {"an inline suffix stays on the last line of the inner level",
     "[:suffix ^^ aaa [+4:accept ^^ b1, ^ b2) ] [ ^ { ] ]", 9, "aaa\n    b1,\n    b2) {"},
    {"without an inline chain the suffix level breaks normally", "[:suffix ^^ aaa [+4:abort ^^ b1, ^ b2) ] [ ^ { ] ]",
     9, "aaa\n    b1,\n    b2) {"},
    {"an inline suffix without a level before it breaks normally", "[+2:suffix ^^ aaa [ ^ bbb ] ]", 5, "  aaa\n  bbb"},
    {"break only if inner levels fit: they fit", "[:fit ^^ a ^ b ^ [+4 ^^ ccc ^ ddd ] ]", 9, "a\nb\nccc ddd"},
    {"break only if inner levels fit: the prefix is inlined", "[:fit ^^ a ^ b ^ [+4 ^^ ccc ^ ddd ] ]", 6,
     "a b\n    ccc\n    ddd"},
    {"break only if inner levels fit: the prefix cannot be inlined", "[:fit ^^ aaaaa ^ b ^ [+4 ^^ ccc ^ ddd ] ]", 6,
     "aaaaa\nb\n    ccc\n    ddd"},
};
// The prefix must differ from those of the other tables, since all of them instantiate the same
// suite.
INSTANTIATE_TEST_SUITE_P(Strategies, LayoutCases, ::testing::ValuesIn(kStrategies));

}  // namespace
}  // namespace zd::doc
