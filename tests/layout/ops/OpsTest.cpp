// Value semantics and failure texts of ops, policies and indents.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

#include "base/Errors.h"
#include "layout/doc/BreakTag.h"
#include "layout/doc/State.h"
#include "layout/ops/BlankLineWanted.h"
#include "layout/ops/InputMetadata.h"
#include "layout/ops/OpenOp.h"

namespace zd {
namespace {

// Checks the value semantics of ops, break behaviours, indents, ids and blank-line wishes:
// equality, hashes, text forms, defaults and failure messages. Each test builds its own objects,
// with ops, tags and indents in an arena local to the test, so tests may run in any order. No test
// expects a fixed id; ids are only compared with each other or read back from the object. Failure
// texts go through messageOf, which runs a callable and returns the text of the Error it throws,
// so a message can be compared as a plain string.
std::string messageOf(auto&& f) {
  try {
    // Only Error and types derived from it are turned into text; any other exception passes
    // through to the calling test.
    f();
  } catch (const Error& e) {
    return e.what();
  }
  // Returned when nothing was thrown. It equals none of the expected messages, so a missing
  // failure shows up as a mismatch.
  return "no failure";
}

TEST(OpenOpTest, EqualByValueNotById) {
  Arena arena;
  // Both equal ops must share this one pointer, since an op compares its indent by identity.
  const Indent* four = Indent::Const::make(arena, 4);
  OpenOp* a = OpenOp::builder().plusIndent(four).debugName(u"x").build(arena);
  OpenOp* b = OpenOp::builder().plusIndent(four).debugName(u"x").build(arena);
  EXPECT_NE(a->id, b->id);
  EXPECT_EQ(*a, *b);
  // Equal ops must hash alike although their ids differ, so the id cannot take part in the hash.
  EXPECT_EQ(a->hashCode(), b->hashCode());
  // Indents compare by identity: an equal-valued but distinct indent differs.
  OpenOp* c = OpenOp::builder().plusIndent(Indent::Const::make(arena, 4)).debugName(u"x").build(arena);
  EXPECT_FALSE(*a == *c);
  // Differs from a only in isSimple, so this attribute alone must make the ops unequal.
  OpenOp* d = OpenOp::builder().plusIndent(four).debugName(u"x").isSimple(false).build(arena);
  EXPECT_FALSE(*a == *d);
}

// A literal name is the op's own; any other text is copied, so it may die
// once the op is built.
TEST(OpenOpTest, DebugNameIsALiteralOrACopy) {
  Arena arena;
  static constexpr char16_t kName[] = u"visitDot";
  OpenOp* literal = OpenOp::builder().plusIndent(Indent::ZERO).debugName(kName).build(arena);
  // Compares addresses, not characters: the op must point at the literal itself.
  EXPECT_EQ(literal->debugName()->data(), kName);
  EXPECT_EQ(*literal->debugName(), StringView(u"visitDot"));
  String text = u"argList";
  OpenOp* copied = OpenOp::builder().plusIndent(Indent::ZERO).debugName(StringView(text)).build(arena);
  // The new text is as long as the old, 7 characters, so it can overwrite the same buffer. An op
  // that had kept a view of it would now read x's.
  text.assign(u"xxxxxxx");
  EXPECT_EQ(*copied->debugName(), StringView(u"argList"));
  OpenOp* empty = OpenOp::builder().plusIndent(Indent::ZERO).debugName(u"").build(arena);
  // Asserted, because the next line dereferences the optional.
  ASSERT_TRUE(empty->debugName());
  EXPECT_TRUE(empty->debugName()->empty());
}

TEST(OpenOpTest, DefaultsAndTextForm) {
  Arena arena;
  OpenOp* op = OpenOp::make(arena, Indent::ZERO);
  EXPECT_EQ(op->breakBehaviour(), BreakBehaviour::breakThisLevel());
  EXPECT_EQ(op->breakabilityIfLastLevel(), LastLevelBreakability::ABORT);
  EXPECT_EQ(op->partialInlineability(), PartialInlineability::ALWAYS_PARTIALLY_INLINEABLE);
  EXPECT_EQ(op->complexity(), Complexity::SIMPLE);
  EXPECT_FALSE(op->debugName());
  EXPECT_FALSE(op->columnLimitBeforeLastBreak());
  // Absent optional attributes are left out of the text altogether, while defaults are written
  // out.
  EXPECT_EQ(op->toString(),
            u"OpenOp{plusIndent=Const{n=0}, breakBehaviour=breakThisLevel(), breakabilityIfLastLevel=ABORT, "
            u"partialInlineability=ALWAYS_PARTIALLY_INLINEABLE, complexity=SIMPLE}");
  OpenOp* full = OpenOp::builder()
                     .plusIndent(Indent::ZERO)
                     .breakBehaviour(BreakBehaviour::preferBreakingLastInnerLevel(true))
                     .debugName(u"root")
                     .columnLimitBeforeLastBreak(80)
                     .build(arena);
  EXPECT_EQ(full->toString(),
            u"OpenOp{plusIndent=Const{n=0}, breakBehaviour=preferBreakingLastInnerLevel(true), "
            u"breakabilityIfLastLevel=ABORT, partialInlineability=ALWAYS_PARTIALLY_INLINEABLE, complexity=SIMPLE, "
            u"debugName=root, columnLimitBeforeLastBreak=80}");
}

// The optional attributes are stored without optionals: an empty debug name
// and a zero column limit are still present, and differ from absent ones.
TEST(OpenOpTest, EmptyAndZeroOptionalsArePresent) {
  Arena arena;
  OpenOp* absent = OpenOp::make(arena, Indent::ZERO);
  OpenOp* present =
      OpenOp::builder().plusIndent(Indent::ZERO).debugName(u"").columnLimitBeforeLastBreak(0).build(arena);
  ASSERT_TRUE(present->debugName());
  EXPECT_EQ(*present->debugName(), u"");
  ASSERT_TRUE(present->columnLimitBeforeLastBreak());
  EXPECT_EQ(*present->columnLimitBeforeLastBreak(), 0);
  EXPECT_FALSE(*absent == *present);
  // A present but empty name still prints its key, as "debugName=" with nothing after it.
  EXPECT_EQ(present->toString(),
            u"OpenOp{plusIndent=Const{n=0}, breakBehaviour=breakThisLevel(), breakabilityIfLastLevel=ABORT, "
            u"partialInlineability=ALWAYS_PARTIALLY_INLINEABLE, complexity=SIMPLE, debugName=, "
            u"columnLimitBeforeLastBreak=0}");
  // A negative limit counts as present too: -7 reads back as -7, and setting it does not make the
  // debug name present.
  OpenOp* negative = OpenOp::builder().plusIndent(Indent::ZERO).columnLimitBeforeLastBreak(-7).build(arena);
  EXPECT_EQ(negative->columnLimitBeforeLastBreak(), std::optional<int>(-7));
  EXPECT_FALSE(negative->debugName());
}

TEST(OpenOpTest, Failures) {
  Arena arena;
  // The required attribute is checked in build, whose message lists what is not set.
  EXPECT_EQ(messageOf([&] { OpenOp::builder().debugName(u"x").build(arena); }),
            "Cannot build OpenOp, some of required attributes are not set [plusIndent]");
  // A null indent fails in the setter itself, before any build, and the message is just the
  // attribute's name.
  EXPECT_THROW(OpenOp::builder().plusIndent(nullptr), NullValueError);
  EXPECT_EQ(messageOf([&] { OpenOp::builder().plusIndent(nullptr); }), "plusIndent");
}

TEST(BreakBehaviourTest, EqualityHashAndText) {
  EXPECT_EQ(BreakBehaviour::preferBreakingLastInnerLevel(true), BreakBehaviour::preferBreakingLastInnerLevel(true));
  EXPECT_NE(BreakBehaviour::preferBreakingLastInnerLevel(true), BreakBehaviour::preferBreakingLastInnerLevel(false));
  // Same flag, different kind: the kind takes part in equality.
  EXPECT_NE(BreakBehaviour::preferBreakingLastInnerLevel(true),
            BreakBehaviour::breakOnlyIfInnerLevelsThenFitOnOneLine(true));
  // Behaviours without a flag hash to 0; in the two flagged cases below, true gives 1231 and false
  // 1237.
  EXPECT_EQ(BreakBehaviour::breakThisLevel().hashCode(), 0);
  EXPECT_EQ(BreakBehaviour::inlineSuffix().hashCode(), 0);
  EXPECT_EQ(BreakBehaviour::preferBreakingLastInnerLevel(true).hashCode(), 1231);
  EXPECT_EQ(BreakBehaviour::breakOnlyIfInnerLevelsThenFitOnOneLine(false).hashCode(), 1237);
  EXPECT_EQ(BreakBehaviour::breakThisLevel().toString(), u"breakThisLevel()");
  EXPECT_EQ(BreakBehaviour::inlineSuffix().toString(), u"inlineSuffix()");
  EXPECT_EQ(BreakBehaviour::breakOnlyIfInnerLevelsThenFitOnOneLine(false).toString(),
            u"breakOnlyIfInnerLevelsThenFitOnOneLine(false)");
}

TEST(IndentTest, ConditionalIndentReadsTheState) {
  Arena arena;
  doc::BreakTag* tag = doc::BreakTag::make(arena);
  const Indent* four = Indent::Const::make(arena, 4);
  const Indent* cond = Indent::If::make(arena, tag, four, Indent::ZERO);
  doc::State state;
  // The state has no record of the tag yet, which counts as not taken, so the else indent of 0
  // applies.
  EXPECT_EQ(cond->eval(state), 0);
  EXPECT_EQ(cond->eval(state.breakTaken(tag, true)), 4);
  EXPECT_EQ(cond->toString(),
            u"If{condition=BreakTag{id=" + toString16(tag->id) + u"}, thenIndent=Const{n=4}, elseIndent=Const{n=0}}");
}

TEST(UniqueIdTest, IdsTakenOnManyThreadsNeverRepeat) {
  constexpr int kThreads = 8, kPerThread = 10000;
  // Sized before any thread starts, so the outer vector never reallocates and each thread appends
  // only to its own list, without a lock.
  std::vector<std::vector<UniqueId>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value, since the loop changes t while threads are already running.
    threads.emplace_back([&ids, t] {
      for (int i = 0; i < kPerThread; ++i) ids[t].push_back(HasUniqueId::nextId());
    });
  }
  // All threads must be joined before their lists are read below.
  for (auto& t : threads) t.join();
  std::set<UniqueId> all;
  for (auto& v : ids) all.insert(v.begin(), v.end());
  // A set drops duplicates, so one repeated id would leave fewer than 8 * 10000 = 80000 entries.
  EXPECT_EQ(all.size(), size_t(kThreads * kPerThread));
}

TEST(BlankLineWantedTest, MergeIsAsymmetric) {
  Arena arena;
  doc::BreakTag* a = doc::BreakTag::make(arena);
  doc::BreakTag* b = doc::BreakTag::make(arena);
  doc::State none;
  // An earlier simple wish always wins.
  EXPECT_EQ(BlankLineWanted::YES.merge(BlankLineWanted::NO), BlankLineWanted::YES);
  EXPECT_EQ(BlankLineWanted::NO.merge(BlankLineWanted::YES), BlankLineWanted::NO);
  EXPECT_EQ(BlankLineWanted::NO.merge(BlankLineWanted::conditional(a)), BlankLineWanted::NO);
  // A later wish replaces an earlier conditional one, unless both are conditional.
  EXPECT_EQ(BlankLineWanted::conditional(a).merge(BlankLineWanted::PRESERVE), BlankLineWanted::PRESERVE);
  BlankLineWanted both = BlankLineWanted::conditional(a).merge(BlankLineWanted::conditional(b));
  // Merging two conditional wishes keeps the tags of both, the earlier wish's first.
  ASSERT_TRUE(std::ranges::equal(both.tags(), std::vector<const doc::BreakTag*>{a, b}));
  // With neither break taken the answer is left open, not false.
  EXPECT_EQ(both.wanted(none), std::nullopt);
  // One taken break among the tags is enough.
  EXPECT_EQ(both.wanted(none.breakTaken(b, true)), true);
  EXPECT_EQ(BlankLineWanted::YES.wanted(none), true);
  EXPECT_EQ(BlankLineWanted::NO.wanted(none), false);
  EXPECT_EQ(BlankLineWanted::PRESERVE.wanted(none), std::nullopt);
}

// A wish of one tag holds it inline, one of more a list of its own: copies,
// moves and assignments between the forms keep every wish's tags.
TEST(BlankLineWantedTest, CopiesAndMovesKeepTheTags) {
  Arena arena;
  doc::BreakTag* a = doc::BreakTag::make(arena);
  doc::BreakTag* b = doc::BreakTag::make(arena);
  doc::BreakTag* c = doc::BreakTag::make(arena);
  const BlankLineWanted one = BlankLineWanted::conditional(a);
  // Grows from one tag to two and then three, in merge order.
  const BlankLineWanted three = one.merge(BlankLineWanted::conditional(b)).merge(BlankLineWanted::conditional(c));
  ASSERT_TRUE(std::ranges::equal(three.tags(), std::vector<const doc::BreakTag*>{a, b, c}));
  std::vector<BlankLineWanted> wishes{one, three, BlankLineWanted::YES, three};
  wishes.resize(64, three);  // moved as the list grows
  // Must come before the next line, while wishes[1] still holds three tags. A list replaces a
  // single inline tag here.
  wishes[0] = wishes[1];
  // The other way round: a single tag replaces a list. wishes[0] must keep its three tags, so the
  // copy cannot share this list.
  wishes[1] = one;
  wishes[2] = std::move(wishes[3]);
  // A moved-from wish can be assigned again and then holds just the new value.
  wishes[3] = BlankLineWanted::NO;
  BlankLineWanted moved(std::move(wishes[63]));
  EXPECT_EQ(wishes[0], three);
  EXPECT_EQ(wishes[1], one);
  EXPECT_EQ(wishes[2], three);
  EXPECT_EQ(wishes[3], BlankLineWanted::NO);
  EXPECT_EQ(moved, three);
  EXPECT_NE(one, three);
  EXPECT_EQ(BlankLineWishes(std::vector<BlankLineWishes::Entry>{{4, three}}).at(4), three);
}

}  // namespace
}  // namespace zd
