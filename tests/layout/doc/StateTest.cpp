// The layout state: value semantics, transitions and the shared-structure
// identities the search relies on.
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "layout/doc/DocFixture.h"

namespace zd::doc {
namespace {

TEST(StateTest, EqualityAndHashLookAtThePlainAttributesOnly) {
  Arena arena;
  BreakTag* tag = BreakTag::make(arena);
  State start = State::startingState();
  // Taking a tag changes only the set of taken tags, which equality and the hash both leave out,
  // so the two states compare equal.
  State tagged = start.breakTaken(tag, true);
  EXPECT_EQ(start, tagged);
  EXPECT_EQ(start.hashCode(), tagged.hashCode());
  EXPECT_NE(start, start.addNewLines(1));
  EXPECT_NE(start, start.withNewBranch());
  EXPECT_EQ(start.toString(),
            u"State{lastIndent=0, indent=0, column=0, mustBreak=false, numLines=0, branchingCoefficient=0}");
  // Unlike the state itself, its layout inputs do compare the taken tags. Their hash still leaves
  // the tags out, so unequal inputs can share a hash and a lookup has to rely on equality.
  EXPECT_FALSE(start.layoutInputs() == tagged.layoutInputs());
  EXPECT_EQ(start.layoutInputs().hashCode(), tagged.layoutInputs().hashCode());
}

TEST(StateTest, TransitionsThatChangeNothingReturnTheSameStructures) {
  Arena arena;
  BreakTag* tag = BreakTag::make(arena);
  State start;
  State once = start.breakTaken(tag, true);
  // Not taking a tag that was never taken has nothing to remove, so the set must come back as the
  // same structure, not as an equal copy.
  EXPECT_TRUE(start.breakTaken(tag, false).breakTagsTaken().sameAs(start.breakTagsTaken()));
  EXPECT_TRUE(once.breakTaken(tag, true).breakTagsTaken().sameAs(once.breakTagsTaken()));
  EXPECT_TRUE(once.wasBreakTaken(tag));
  EXPECT_FALSE(once.breakTaken(tag, false).wasBreakTaken(tag));
}

TEST(StateTest, BreaksAndLevels) {
  testing::DocFixture f;
  Break* brk = Break::make(f.arena, FillMode::UNIFIED, u" ", Indent::Const::make(f.arena, -4));
  State at2 = State::Builder().from(State()).indent(2).column(7).build();
  State taken = at2.withBreak(*brk, true);
  // Indent 2 plus the break's -4 gives -2, which is clamped to column 0. The state's own indent
  // stays 2.
  EXPECT_EQ(taken.column(), 0);
  EXPECT_EQ(taken.lastIndent(), 2);
  EXPECT_EQ(taken.indent(), 2);
  EXPECT_EQ(taken.numLines(), 1);
  EXPECT_EQ(taken.getBreakState(brk), (BreakState{true, 0}));
  State untaken = at2.withBreak(*brk, false);
  // An untaken break adds its flat text, one space: 7 + 1 = 8.
  EXPECT_EQ(untaken.column(), 8);
  // Nothing is stored for an untaken break; this value is the default for an absent entry.
  EXPECT_EQ(untaken.getBreakState(brk), (BreakState{false, -1}));
  EXPECT_TRUE(untaken.breakStates().isEmpty());

  State inner = at2.withIndentIncrementedBy(Indent::Const::make(f.arena, 4)).withColumn(30).addNewLines(3);
  // Column and line count carry on from the inner state, while the indent returns from 6 to the
  // outer 2.
  State after = at2.updateAfterLevel(inner);
  EXPECT_EQ(after.indent(), 2);
  EXPECT_EQ(after.column(), 30);
  EXPECT_EQ(after.numLines(), 3);
  EXPECT_EQ(BreakState({true, 4}).toString(), u"BreakState[broken=true, newIndent=4]");
  EXPECT_EQ(BreakState({true, 4}).hashCode(), 31 * 1231 + 4);
  EXPECT_EQ(LevelState{true}.toString(), u"LevelState[oneLine=true]");
}

TEST(StateTest, CommentTextFallsBackToTheFlatText) {
  testing::DocFixture f;
  Comment* c = Comment::make(f.arena, f.commentTok(u"//x"));
  State s;
  // Without a stored text the comment's flat text is used, here with a space put after the
  // slashes; a stored text comes back unchanged.
  EXPECT_EQ(s.getTokText(c), u"// x");
  EXPECT_EQ(s.withTokState(c, TokState(u"//y")).getTokText(c), u"//y");
  EXPECT_TRUE(s.withColumn(0).tokStates().sameAs(s.tokStates()));
}

TEST(StateTest, BuilderNamesTheUnsetAttributes) {
  try {
    // The two attributes set here must be missing from the list in the message.
    State::Builder().column(1).numLines(2).build();
    FAIL();
  } catch (const IllegalStateError& e) {
    EXPECT_STREQ(e.what(),
                 "Cannot build State, some of required attributes are not set [lastIndent, indent, mustBreak, "
                 "branchingCoefficient, breakTagsTaken, breakStates, levelStates, tokStates]");
  }
}

}  // namespace
}  // namespace zd::doc
