// The search as the observer sees it, the memo of failed attempts, and
// comments measured by their first word.
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "layout/doc/DocFixture.h"

namespace zd::doc {
namespace {

using testing::DocFixture;
using testing::RecordingSink;
using Events = std::vector<std::string>;

TEST(ObsTest, ReportsInTheOrderOfTheSearch) {
  DocFixture f;
  f.ops("[+2 aaaa ^ bbbb ]");
  RecordingSink sink;
  EXPECT_EQ(f.layout(6, sink), "aaaa\n  bbbb");
  EXPECT_EQ(sink.events,
            (Events{"start (initial node) col=0 root stateless",
                    // The root does not fit: broken normally (depth 1 through its inner level).
                    "level 2 docs", "start breaking normally 1 col=0",
                    // Its inner level is laid out during that attempt.
                    "level 2 docs", "start breaking normally 1 col=4", "finish breaking normally 1 lines=1",
                    "accept #2", "finish breaking normally 1 lines=1", "accept #1"}));
}

TEST(ObsTest, AttemptsWithoutAStateAreNeverFinished) {
  DocFixture f;
  f.ops("[ a ]");
  Level* level = f.build();
  RecordingSink sink;
  ExplorationNode root = Obs::createRoot(sink);
  LevelNode node = root.newChildNode(*level, State());
  std::optional<Exploration> none =
      node.maybeExplore(u"nothing", State(), [](ExplorationNode&) { return std::optional<State>(); });
  EXPECT_FALSE(none);
  Exploration first = node.explore(u"first", State(), [](ExplorationNode&) { return State().addNewLines(1); });
  Exploration second = node.explore(u"second", State(), [](ExplorationNode&) { return State().addNewLines(2); });
  EXPECT_EQ(first.state().numLines(), 1);
  EXPECT_EQ(second.markAccepted().numLines(), 2);
  EXPECT_EQ(sink.events, (Events{"start (initial node) col=0 root stateless", "level 2 docs", "start nothing col=0",
                                 "start first col=0", "finish first lines=1", "start second col=0",
                                 "finish second lines=2", "accept #3"}));
  NoopSink noop;
  try {
    noop.getOutput();
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_STREQ(e.what(), "Not supposed to get the output");
  }
}

TEST(LevelSearchTest, FailedLastLevelAttemptsAreMemoisedAcrossLineCounts) {
  DocFixture f;
  // The inner level cannot fit even when broken, so the attempt fails at its end.
  f.ops("[+4:last ^ bbb( [+4:accept ^^ cccccccccccccccc ] ]");
  Level* root = f.build();
  auto* level = static_cast<Level*>(root->getDocs()[0]);
  RecordingSink sink;
  ExplorationNode node = Obs::createRoot(sink);
  State start;
  EXPECT_FALSE(level->tryBreakLastLevel(f.commentsHelper, 10, start, node, true));
  EXPECT_EQ(level->failedAttemptCount(), 1u);
  size_t explored = sink.events.size();
  EXPECT_GT(explored, 1u);
  // Same limit, flag and layout inputs: answered at once, whatever the line
  // count or branching coefficient.
  EXPECT_FALSE(level->tryBreakLastLevel(f.commentsHelper, 10, start.addNewLines(5).withNewBranch(), node, true));
  EXPECT_EQ(sink.events.size(), explored);
  // Another column is another attempt.
  EXPECT_FALSE(level->tryBreakLastLevel(f.commentsHelper, 10, start.withColumn(1), node, true));
  EXPECT_GT(sink.events.size(), explored);
  EXPECT_EQ(level->failedAttemptCount(), 2u);
  EXPECT_FALSE(level->tryBreakLastLevel(f.commentsHelper, 10, start, node, false));
  EXPECT_EQ(level->failedAttemptCount(), 3u);
}

TEST(LevelSearchTest, InlineSuffixPreconditions) {
  DocFixture endsWithToken;
  endsWithToken.ops("[:suffix ^ a ]");
  EXPECT_THROW(
      {
        try {
          endsWithToken.layout(1);
        } catch (const IllegalStateError& e) {
          EXPECT_STREQ(e.what(), "Level with break behaviour inlineSuffix must end with a level as its last doc");
          throw;
        }
      },
      IllegalStateError);
  DocFixture lastStartsWithToken;
  lastStartsWithToken.ops("[:suffix ^ a [ ^ b ] [ c ] ]");
  // [ c ]: its token went to the level of the last break, so the last level is empty.
  try {
    lastStartsWithToken.layout(1);
    FAIL();
  } catch (const IllegalStateError& e) {
    EXPECT_STREQ(e.what(), "Level with break behaviour inlineSuffix must have a last level that starts with a break");
  }
}

TEST(LevelSearchTest, CommentsMeasuredByTheirFirstWordKeepTheLevelOnOneLine) {
  auto build = [](DocFixture& f, bool firstWordOnly) {
    f.ops("[ ^^ aaa ^ bbb _");
    Comment* c = Comment::make(f.arena, f.commentTok(u"//comment long text"), true);
    f.op(firstWordOnly ? c->withFirstWordOnly(f.arena) : c);
    f.ops("] !");
  };
  DocFixture whole;
  build(whole, false);
  EXPECT_EQ(whole.layout(20), "aaa\nbbb //comment long text");

  DocFixture firstWord;
  build(firstWord, true);
  RecordingSink sink;
  State state;
  EXPECT_EQ(firstWord.layout(20, sink, &state), "aaa bbb //comment long text");
  // The comment was rewritten for the column where it landed.
  EXPECT_EQ(firstWord.commentsHelper.columns, (std::vector<int>{8}));
  EXPECT_NE(std::find(sink.events.begin(), sink.events.end(), "start one line, comments laid out col=0"),
            sink.events.end());
}

TEST(LevelSearchTest, BreakingNormallyLaysOutTheListedSplits) {
  // Breaking normally finds the splits as it lays them out; it must end as
  // laying out the list of splits does, from any state, with and without
  // breaks of the level's own (a level takes the docs from its first break
  // on, and the levels closed inside it).
  for (std::string_view notation : {"[+4 ^^ aaaa ~ bbbb ^ [+2 ^^ cc ~ dd ] ~ eeeeee ]",
                                    "[+4 [+2 ^^ aaaa ~ bbbbbbbbbbbbb ] ]", "[+4 ^^ aaaa ! bbbb ^^ cc ]"}) {
    SCOPED_TRACE(std::string(notation));
    for (int column : {0, 3, 9}) {
      auto layOut = [&](bool fromList) {
        DocFixture f;
        f.ops(notation);
        auto* level = static_cast<Level*>(f.build()->getDocs()[0]);
        NoopSink sink;
        ExplorationNode node = Obs::createRoot(sink);
        // As breaking normally enters it: indented by the level's own indent.
        State state = State::startingState().withColumn(column).withIndentIncrementedBy(level->getPlusIndent());
        State s;
        if (fromList) {
          SplitsBreaks sb = Level::splitByBreaks(f.arena, level->getDocs());
          s = sb.breakCount() == 0 ? state : state.withBrokenLevel();
          for (const SplitsBreaks::Split& split : sb.splits) {
            level->computeBreakAndSplit(f.commentsHelper, 12, s, split, node);
          }
        } else {
          s = level->computeBroken(f.commentsHelper, 12, state, node);
        }
        testing::RecordingOutput text;
        level->write(s, text);
        return std::pair(s, text.utf8());
      };
      EXPECT_EQ(layOut(false), layOut(true));
    }
  }
}

}  // namespace
}  // namespace zd::doc
