// Docs, the document builder and the visitors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "base/Errors.h"
#include "layout/doc/CountWidthUntilBreakVisitor.h"
#include "layout/doc/DocFixture.h"
#include "layout/doc/StartsWithBreakVisitor.h"
#include "layout/doc/Width.h"

namespace zd::doc {
namespace {

using testing::DocFixture;
using testing::levelCount;
using testing::RecordingOutput;

TEST(WidthTest, ColumnsTruncateAndSaturate) {
  EXPECT_EQ(toColumn(kInfiniteWidth), 2147483647);
  EXPECT_EQ(toColumn(3e9f), 2147483647);
  EXPECT_EQ(toColumn(NAN), 2147483647);
  EXPECT_EQ(toColumn(12.9f), 12);
  EXPECT_EQ(toColumn(-1e10f), -2147483647 - 1);
}

TEST(DocTest, LeafWidthsAndMoves) {
  DocFixture f;
  NoopSink sink;
  ExplorationNode node = Obs::createRoot(sink);
  State s = State().withColumn(5);
  auto* empty = Token::make(f.arena, f.inputToken(u""), Token::RealOrImaginary::REAL, Indent::ZERO);
  EXPECT_EQ(empty->computeBreaks(f.commentsHelper, 100, s, node).column(), 5);
  auto* block =
      Token::make(f.arena, f.inputToken(u"\"\"\"\n  a\n  \"\"\""), Token::RealOrImaginary::REAL, Indent::ZERO);
  EXPECT_EQ(block->getWidth(), 3.0f);
  EXPECT_EQ(block->computeBreaks(f.commentsHelper, 100, s, node).column(), 8);
  auto* reserved = ReservedWidth::make(f.arena, 0);
  EXPECT_TRUE(reserved->computeBreaks(f.commentsHelper, 100, s, node).breakStates().sameAs(s.breakStates()));
  EXPECT_TRUE(std::isinf(Break::makeForced(f.arena)->getWidth()));
  EXPECT_EQ(Break::make(f.arena, FillMode::UNIFIED, u" ", Indent::ZERO)->getWidth(), 1.0f);
  EXPECT_EQ(NonBreakingSpace::make(f.arena)->getFlat(), u" ");
}

TEST(DocTest, BreakValueAndFailures) {
  DocFixture f;
  BreakTag* tag = BreakTag::make(f.arena);
  Break* a = Break::make(f.arena, FillMode::UNIFIED, u" ", Indent::ZERO, tag);
  Break* b = Break::make(f.arena, FillMode::UNIFIED, u" ", Indent::ZERO, tag);
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(a->hashCode(), b->hashCode());
  EXPECT_FALSE(*a == *Break::make(f.arena, FillMode::UNIFIED, u" ", Indent::ZERO));
  EXPECT_EQ(Break::make(f.arena, FillMode::INDEPENDENT, u"", Indent::ZERO)->toString(),
            u"Break{fillMode=INDEPENDENT, flat=, plusIndent=Const{n=0}, optTag=Optional.empty, hasColumnLimit=false}");
  try {
    Break::builder().fillMode(FillMode::UNIFIED).build(f.arena);
    FAIL();
  } catch (const IllegalStateError& e) {
    EXPECT_STREQ(e.what(), "Cannot build Break, some of required attributes are not set [flat, plusIndent]");
  }
  NoopSink sink;
  ExplorationNode node = Obs::createRoot(sink);
  try {
    a->computeBreaks(f.commentsHelper, 100, State(), node);
    FAIL();
  } catch (const UnsupportedOperationError& e) {
    EXPECT_STREQ(e.what(), "Did you mean computeBreaks(State, int, boolean)?");
  }
  // A tagged break records whether it was taken.
  EXPECT_TRUE(a->computeBreaks(State(), true).wasBreakTaken(tag));
  EXPECT_FALSE(a->computeBreaks(State().breakTaken(tag, true), false).wasBreakTaken(tag));
}

// The search lays breaks out on its own state in place: the tag is
// recorded, and the indent evaluated after it (a choice on the break's own
// tag indents the line the break starts); the state it started from, whose
// structures the new one shares, is left as it was.
TEST(DocTest, BreakLaidOutInPlaceRecordsItsTagFirst) {
  DocFixture f;
  BreakTag* tag = BreakTag::make(f.arena);
  const Indent* four = Indent::Const::make(f.arena, 4);
  const Indent* onOwnTag = Indent::If::make(f.arena, tag, four, Indent::Const::make(f.arena, -8));
  State from = State().withIndentIncrementedBy(Indent::Const::make(f.arena, 2)).withColumn(7);
  for (const Indent* indent : {four, onOwnTag}) {
    for (const BreakTag* optTag : {static_cast<const BreakTag*>(nullptr), static_cast<const BreakTag*>(tag)}) {
      Break* b = Break::make(f.arena, FillMode::UNIFIED, u"  ", indent, optTag);
      for (bool tagBefore : {false, true}) {
        for (bool broken : {false, true}) {
          State before = from.breakTaken(tag, tagBefore);
          State s = before;
          b->layOutOn(s, broken);
          const bool tagTaken = optTag ? broken : tagBefore;
          EXPECT_EQ(s.wasBreakTaken(tag), tagTaken);
          // 2 + 4, or 2 - 8 clamped to 0 where the choice on the tag says so.
          const int newIndent = indent == four || tagTaken ? 6 : 0;
          EXPECT_EQ(s.column(), broken ? newIndent : 9);
          EXPECT_EQ(s.numLines(), broken ? 1 : 0);
          EXPECT_EQ(s.getBreakState(b), (broken ? BreakState{true, newIndent} : BreakState{}));
          EXPECT_EQ(before.getBreakState(b), BreakState{});
          EXPECT_EQ(before.wasBreakTaken(tag), tagBefore);
          EXPECT_EQ(before.column(), 7);
        }
      }
    }
  }
  // Taken, on its own tag: indent 2 + 4, whatever the tag said before.
  State s = from;
  Break::make(f.arena, FillMode::UNIFIED, u" ", onOwnTag, tag)->layOutOn(s, true);
  EXPECT_EQ(s.column(), 6);
  EXPECT_EQ(s.numLines(), 1);
}

// Tokens and breaks with the common indents are made in a short form and
// the others in a long one: every form answers what it was made with.
TEST(DocTest, TokensAndBreaksKeepWhatTheyWereMadeWith) {
  DocFixture f;
  BreakTag* tag = BreakTag::make(f.arena);
  const Indent* four = Indent::Const::make(f.arena, 4);
  const Indent* choice = Indent::If::make(f.arena, tag, four, Indent::ZERO);
  struct TokenCase {
    const Indent* before;
    const Indent* trailing;
  };
  for (TokenCase c : {TokenCase{Indent::ZERO, nullptr}, TokenCase{four, nullptr}, TokenCase{Indent::ZERO, four},
                      TokenCase{choice, four}}) {
    for (auto kind : {Token::RealOrImaginary::REAL, Token::RealOrImaginary::IMAGINARY}) {
      Token* t = Token::make(f.arena, f.inputToken(u"abc"), kind, c.before, c.trailing);
      EXPECT_EQ(t->plusIndentCommentsBefore(), c.before);
      EXPECT_EQ(t->breakAndIndentTrailingComment(), c.trailing);
      EXPECT_EQ(t->realOrImaginary(), kind);
      EXPECT_EQ(t->getWidth(), 3.0f);
    }
  }
  EXPECT_THROW(Token::make(f.arena, f.inputToken(u"a"), Token::RealOrImaginary::REAL, nullptr), NullValueError);

  String longFlat(300, u'-');
  for (FillMode mode : {FillMode::UNIFIED, FillMode::INDEPENDENT, FillMode::FORCED}) {
    for (StringView flat : {StringView(), StringView(u" "), StringView(u"ab"), StringView(longFlat)}) {
      for (const Indent* indent : {static_cast<const Indent*>(Indent::ZERO), four, choice}) {
        for (const BreakTag* optTag : {static_cast<const BreakTag*>(nullptr), static_cast<const BreakTag*>(tag)}) {
          for (bool limit : {false, true}) {
            String copy(flat);
            Break* b = Break::make(f.arena, mode, copy, indent, optTag, limit);
            copy.assign(copy.size(), u'x');  // the break keeps a text of its own
            EXPECT_EQ(b->fillMode(), mode);
            EXPECT_EQ(b->flat(), flat);
            EXPECT_EQ(b->plusIndent(), indent);
            EXPECT_EQ(b->optTag(), optTag);
            EXPECT_EQ(b->hasColumnLimit(), limit);
            EXPECT_EQ(b->getWidth(), mode == FillMode::FORCED ? kInfiniteWidth : static_cast<float>(flat.size()));
            Break* built = Break::builder()
                               .fillMode(mode)
                               .flat(String(flat))
                               .plusIndent(indent)
                               .optTag(optTag)
                               .hasColumnLimit(limit)
                               .build(f.arena);
            EXPECT_EQ(*built, *b);
            EXPECT_EQ(built->toString(), b->toString());
          }
        }
      }
    }
  }
  EXPECT_THROW(Break::make(f.arena, FillMode::UNIFIED, u" ", nullptr), NullValueError);
}

TEST(DocTest, CommentWidthsAndLayout) {
  DocFixture f;
  NoopSink sink;
  ExplorationNode node = Obs::createRoot(sink);
  Comment* line = Comment::make(f.arena, f.commentTok(u"//some words here"), true);
  EXPECT_EQ(line->getFlat(), u"// some words here");
  EXPECT_EQ(line->getWidth(), 18.0f);
  EXPECT_FALSE(line->countsFirstWordOnly());
  Comment* first = line->withFirstWordOnly(f.arena);
  EXPECT_NE(first->id, line->id);
  EXPECT_TRUE(first->countsFirstWordOnly());
  EXPECT_EQ(first->getWidth(), 7.0f);  // "// some"
  // A line comment whose source spans lines counts its first word only.
  EXPECT_TRUE(Comment::make(f.arena, f.commentTok(u"// a b\n// c"))->countsFirstWordOnly());

  Comment* block = Comment::make(f.arena, f.commentTok(u"/* one\n   two */"));
  EXPECT_EQ(block->getWidth(), 7.0f);
  State laid = block->computeBreaks(f.commentsHelper, 100, State().withColumn(10), node);
  EXPECT_EQ(laid.column(), 9);
  EXPECT_EQ(laid.numLines(), 2);
  State one = line->computeBreaks(f.commentsHelper, 100, State().withColumn(10), node);
  EXPECT_EQ(one.column(), 10 + 17);
  EXPECT_EQ(one.numLines(), 1);
  EXPECT_FALSE(line->wrappedIn(one));
  EXPECT_TRUE(line->wrappedIn(State().withTokState(line, TokState(u"// some\n// words"))));
  EXPECT_FALSE(first->wrappedIn(State().withTokState(first, TokState(u"// some\n// words"))));
  EXPECT_FALSE(block->wrappedIn(laid));
  // Markers that found their literal count nothing.
  Comment* markers = Comment::makeNonNlsMarkers(f.arena, f.commentTok(u"//$NON-NLS-1$ //$NON-NLS-2$"), {4, -1});
  EXPECT_EQ(markers->getWidth(), 13.0f);
  EXPECT_EQ(Comment::makeNonNlsMarkers(f.arena, f.commentTok(u"//$NON-NLS-1$"), {3})->getWidth(), 0.0f);
}

TEST(DocBuilderTest, DocsLandInTheLevelOfTheLastBreak) {
  DocFixture f;
  f.ops("[ a ^ c ] d");
  Level* root = f.build();
  ASSERT_EQ(root->getDocs().size(), 2u);
  EXPECT_TRUE(root->getDocs()[0]->isToken());
  ASSERT_TRUE(root->getDocs()[1]->isLevel());
  auto* l = static_cast<Level*>(root->getDocs()[1]);
  EXPECT_EQ(l->getDocs().size(), 3u);  // ^ c d
  EXPECT_EQ(f.layout(100), "a cd");
  EXPECT_EQ(root->range(), Range::closedOpen(0, 3));
  EXPECT_EQ(DocFixture().build()->getDocs().size(), 0u);
}

// A stream of several blocks, built from the list it consumes (which frees
// each block once its ops are in), gives the tree of the list kept whole.
TEST(DocBuilderTest, AConsumedStreamGivesTheSameTree) {
  DocFixture f;
  std::string stream;
  for (int i = 0; i < 200; ++i) stream += "[ a ^ b [ c ] ] ";
  f.ops(stream);
  OpList whole;  // blocks of 256 ops: several of them
  for (Op* op : f.opList()) whole.push_back(op);
  ASSERT_GT(whole.blockCount(), 2u);
  auto laidOut = [&](Level* root) {
    NoopSink sink;
    ExplorationNode node = Obs::createRoot(sink);
    State state = root->computeBreaks(f.commentsHelper, 40, State::startingState(), node);
    RecordingOutput output;
    root->write(state, output);
    return output.utf8();
  };
  const std::string expected = laidOut(DocBuilder(f.arena).withOps(whole).build());
  OpList consumed = whole;
  EXPECT_EQ(laidOut(DocBuilder(f.arena).withOps(std::move(consumed)).build()), expected);
  EXPECT_TRUE(consumed.empty());
}

// The empty levels a consumed stream's tree leaves out: those at places no
// layout looks at, judged by the count of the level they are in once it is
// final, also where docs enter that level after its close (they go to the
// level of the last break), and however many empty levels come in a row.
TEST(DocBuilderTest, LeavesOutTheEmptyLevelsNoLayoutLooksAt) {
  struct Case {
    const char* ops;
    size_t levels;  // in the consumed stream's tree, the root's included
  };
  const Case cases[] = {
      {"[:last ^ a [ ] ] ^ b", 3},           // the last doc of its level
      {"[:last ^ a [ ] ] x ^ b", 2},         // x enters the closed level after it
      {"[:last ^ a [ ] ] x", 2},             // ... up to the end of the stream
      {"[:last ^ [ ] [ ] [ ] ]", 3},         // only the last of a row
      {"[:last ^ [ ] [ ] [ ] a ]", 2},       // none of them
      {"[:suffix ^ [ ] [ ] [ ] ]", 4},       // the last two
      {"[:suffix ^ [ ] [ ] a ] ^ b", 3},     // the one before the last
      {"[ ^ a [ ] [ ] b ]", 2},              // a level broken as a whole looks at none
      {"[:first [ ] ^ a [ ] [ ] ^ b ]", 3},  // the first
      {"[ ^ a [-2 ] [:limit-1 ] b ]", 4},    // shown though empty
      {"[ ] a [ [ ] ] ^ b [ ]", 2},          // in the root; a level of empty ones stays
      {"[:last ^ a [:last ^ b [ ] ] x [ ] ] ^ c", 4},
  };
  for (const Case& c : cases) {
    DocFixture f;
    f.ops(c.ops);
    OpList stream;
    for (Op* op : f.opList()) stream.push_back(op);
    EXPECT_EQ(levelCount(DocBuilder(f.arena).withOps(std::move(stream)).build()), c.levels) << c.ops;
  }
}

// The batch build sizes its stacks and counts from a first look at the
// stream; nesting deeper than their first room, and streams with more
// levels than the usual share of ops, give the tree that adding the ops
// one at a time gives.
TEST(DocBuilderTest, DeepAndLevelHeavyStreamsGiveTheTreeOfOneOpAtATime) {
  auto deep = [](int depth, std::string_view inner) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "[ a ^ ";
    s += inner;
    for (int i = 0; i < depth; ++i) s += " ] b";
    return s;
  };
  std::string nestedEmpties;
  for (int i = 0; i < 150; ++i) nestedEmpties += "[ ";
  nestedEmpties += "c";
  for (int i = 0; i < 150; ++i) nestedEmpties += " ]";
  const std::string streams[] = {deep(70, "c"), deep(200, "[ ] [ c ]"), nestedEmpties,
                                 "[ [ [ ] ] ] [ [ ] ^ ] x [ ^ [ [ ] ] ]"};
  // Each builder makes a root of its own; the levels inside are the ops'.
  std::function<void(const Level*, const Level*, bool)> same = [&](const Level* a, const Level* b, bool root) {
    if (!root) {
      ASSERT_EQ(a->openOp(), b->openOp());
    }
    ASSERT_EQ(a->getDocs().size(), b->getDocs().size());
    for (size_t i = 0; i < a->getDocs().size(); ++i) {
      const Doc* x = a->getDocs()[i];
      const Doc* y = b->getDocs()[i];
      if (x->isLevel() && y->isLevel()) {
        same(static_cast<const Level*>(x), static_cast<const Level*>(y), false);
      } else {
        ASSERT_EQ(x, y);
      }
    }
  };
  for (const std::string& stream : streams) {
    SCOPED_TRACE(stream);
    DocFixture f;
    f.ops(stream);
    DocBuilder oneByOne(f.arena);
    for (Op* op : f.opList()) op->add(oneByOne);
    const Level* base = oneByOne.build();
    same(DocBuilder(f.arena).withOps(f.opList()).build(), base, true);
    OpList list;
    for (Op* op : f.opList()) list.push_back(op);
    same(DocBuilder(f.arena).withOps(list).build(), base, true);
  }
}

TEST(DocBuilderTest, UnbalancedStreamsAreInternalErrors) {
  DocFixture closes;
  closes.ops("a ]");
  EXPECT_THROW(closes.build(), InternalError);
  DocFixture open;
  open.ops("[ a");
  EXPECT_THROW(open.build(), InternalError);
}

TEST(VisitorTest, StartsWithBreak) {
  DocFixture f;
  using R = StartsWithBreakResult;
  auto level = [&] { return Level::make(f.arena, OpenOp::make(f.arena, Indent::ZERO)); };
  auto token = [&] { return Token::make(f.arena, f.inputToken(u"t"), Token::RealOrImaginary::REAL, Indent::ZERO); };
  Level* empty = level();
  EXPECT_EQ(StartsWithBreakVisitor::INSTANCE.visit(empty), R::EMPTY);
  Level* tokenFirst = level();
  tokenFirst->add(token());
  tokenFirst->add(Break::makeForced(f.arena));
  EXPECT_EQ(StartsWithBreakVisitor::INSTANCE.visit(tokenFirst), R::NO);
  Level* emptyThenBreak = level();
  emptyThenBreak->add(empty);
  emptyThenBreak->add(Break::makeForced(f.arena));
  EXPECT_EQ(StartsWithBreakVisitor::INSTANCE.visit(emptyThenBreak), R::YES);
  EXPECT_THROW(StartsWithBreakVisitor::INSTANCE.visit(ReservedWidth::make(f.arena, 1)), RuntimeError);

  // The first non-empty level counts only when empty levels alone come before it.
  std::vector<Doc*> docs{empty, emptyThenBreak};
  EXPECT_EQ(CountWidthUntilBreakVisitor::getFirstNonEmptyLevel(docs), 1);
  std::vector<Doc*> tokenBefore{token(), emptyThenBreak};
  EXPECT_EQ(CountWidthUntilBreakVisitor::getFirstNonEmptyLevel(tokenBefore), std::nullopt);
}

TEST(VisitorTest, CountWidthUntilBreak) {
  DocFixture f;
  auto token = [&](StringView text) {
    return Token::make(f.arena, f.inputToken(text), Token::RealOrImaginary::REAL, Indent::ZERO);
  };
  Level* level = Level::make(f.arena, OpenOp::make(f.arena, Indent::ZERO));
  level->add(token(u"aaa"));
  level->add(token(u"b"));
  level->add(Break::make(f.arena, FillMode::UNIFIED, u" ", Indent::ZERO));
  level->add(token(u"cc"));
  EXPECT_EQ(CountWidthUntilBreakVisitor(100).visit(level), 4.0f);

  const OpenOp* firstFitsOp = OpenOp::builder()
                                  .plusIndent(Indent::ZERO)
                                  .partialInlineability(PartialInlineability::IF_FIRST_LEVEL_FITS)
                                  .build(f.arena);
  Level* firstFits = Level::make(f.arena, firstFitsOp);
  firstFits->add(token(String(30, u'x')));
  firstFits->add(token(u"yy"));
  EXPECT_EQ(CountWidthUntilBreakVisitor(40).visit(firstFits), 30.0f);
  EXPECT_EQ(CountWidthUntilBreakVisitor(20).visit(firstFits), 32.0f);
  // An empty level has no first doc to read.
  EXPECT_EQ(CountWidthUntilBreakVisitor(40).visit(Level::make(f.arena, firstFitsOp)), 0.0f);
}

TEST(LevelTest, WritesFlatOrDocByDoc) {
  DocFixture f;
  f.ops("[+2 aa ^ bb ] [ ^ cc ]");
  State state;
  EXPECT_EQ(f.layout(6, &state), "aa bb\ncc");
  Level* root = f.build();
  EXPECT_EQ(root->getFlat(), u"aa bb cc");
  EXPECT_EQ(root->getMaxDepth(), 1);
}

// The levels of a tree breadth first, the root's first.
std::vector<Level*> levelsBreadthFirst(Level* root) {
  std::vector<Level*> all{root};
  for (size_t i = 0; i < all.size(); ++i) {
    for (Doc* doc : all[i]->getDocs()) {
      if (doc->isLevel()) all.push_back(static_cast<Level*>(doc));
    }
  }
  return all;
}

// A level keeps its depth with the caches the search makes for it; a level
// inside without them is walked afresh: whatever the order in which levels
// are asked, each answers its own depth.
TEST(LevelTest, MaxDepthWhateverTheOrderOfAsking) {
  const std::string ops = "[ ^ a [ ^ b [ c ^ d [ e ] ] ] [ f ] [ ^ g ] ]";
  // Breadth first: the root, [ ^ a ...], [ ^ b c ...], [ ], [ ^ g ], [ ^ d e ... f ], [ ].
  const std::vector<int> depths{3, 3, 2, 0, 1, 1, 0};
  for (bool innermostFirst : {false, true}) {
    DocFixture f;
    f.ops(ops);
    std::vector<Level*> all = levelsBreadthFirst(f.build());
    ASSERT_EQ(all.size(), depths.size());
    std::vector<size_t> order(all.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = innermostFirst ? order.size() - 1 - i : i;
    for (size_t i : order) EXPECT_EQ(all[i]->getMaxDepth(), depths[i]) << "level " << i;
    for (size_t i : order) EXPECT_EQ(all[i]->getMaxDepth(), depths[i]) << "level " << i << ", asked again";
  }
}

// A level's range is the span of the tokens and comments inside it, inner
// levels' included; breaks, spaces and empty levels add nothing. A level
// written on one line reports that range with its text.
TEST(LevelTest, RangeSpansTheTokensInsideIt) {
  struct Case {
    std::string ops;
    // The ranges of the levels breadth first, the root's first, as [lower, upper); {-1, -1} when empty.
    std::vector<std::pair<int, int>> ranges;
  };
  const Case cases[] = {
      // c lands in the inner level, which received the last break.
      {"[ ^ a [ ^ b ] c ]", {{0, 3}, {0, 3}, {1, 3}}},
      {"[ ] a [ [ ] _ ]", {{0, 1}, {-1, -1}, {-1, -1}, {-1, -1}}},
      {"[ ^ [ ^ [ ^ a ] ] ^ %3 ] b", {{0, 2}, {0, 2}, {0, 1}, {0, 1}}},
      {"[ ^ ~ ! ]", {{-1, -1}, {-1, -1}}},
  };
  for (const Case& c : cases) {
    DocFixture f;
    f.ops(c.ops);
    std::vector<Level*> all = levelsBreadthFirst(f.build());
    ASSERT_EQ(all.size(), c.ranges.size()) << c.ops;
    for (size_t i = 0; i < all.size(); ++i) {
      auto [lower, upper] = c.ranges[i];
      Range expected = lower < 0 ? emptyRange() : Range::closedOpen(lower, upper);
      EXPECT_EQ(all[i]->range(), expected) << c.ops << ", level " << i;
    }
  }
  // A comment counts by its tok, and the flat text goes out with the range.
  DocFixture f;
  f.ops("x [ ^ a").comment(u"/* c */").ops("b ] y");
  RecordingOutput output;
  Level* root = f.build();
  ASSERT_EQ(root->getDocs().size(), 2u);
  auto* inner = static_cast<Level*>(root->getDocs()[1]);
  // y lands in the inner level too.
  EXPECT_EQ(inner->range(), Range::closedOpen(1, 5));
  State oneLine = State::startingState().withLevelState(inner, LevelState{true});
  inner->write(oneLine, output);
  ASSERT_EQ(output.calls.size(), 1u);
  EXPECT_EQ(output.calls[0].range, Range::closedOpen(1, 5));
}

// A level's list of docs sits right after it at the size the builder counted;
// one filled past its room (or without one) keeps every doc, in order.
TEST(LevelTest, KeepsItsDocsPastItsRoom) {
  DocFixture f;
  std::vector<Doc*> made;
  for (int i = 0; i < 11; ++i) {
    made.push_back(Token::make(f.arena, f.inputToken(u"t"), Token::RealOrImaginary::REAL, Indent::ZERO));
  }
  for (size_t room : {0u, 3u, 11u}) {
    Level* level = Level::make(f.arena, OpenOp::make(f.arena, Indent::ZERO));
    level->reserve(f.arena, room);
    for (Doc* doc : made) level->add(doc);
    std::span<Doc* const> docs = level->getDocs();
    EXPECT_TRUE(std::ranges::equal(docs, made)) << "room " << room;
  }
  // The builder counts the docs each level receives, a closed level's late ones included.
  f.ops("[ ^ a [ ^ b ] c d e f g ] h");
  Level* root = f.build();
  EXPECT_EQ(root->getFlat(), u" a bcdefgh");
}

}  // namespace
}  // namespace zd::doc
