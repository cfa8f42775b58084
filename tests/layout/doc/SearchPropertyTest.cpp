// Properties of the search over random documents: replaying remembered
// layouts and giving up inline attempts whose text cannot fit give exactly
// what searching everything again gives, whatever the order of the docs'
// ids, and every layout writes every token once, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "base/Errors.h"
#include "layout/doc/Break.h"
#include "layout/doc/DocFixture.h"
#include "layout/ops/OpList.h"

namespace zd::doc {
namespace {

using testing::DocFixture;
using testing::levelCount;
using testing::RecordingOutput;
using testing::RecordingSink;

// A random op stream in the fixture's notation; tokens are numbered words so
// that their order can be checked.
class RandomDocument {
 public:
  explicit RandomDocument(unsigned seed) : random_(seed) {}

  std::string make() {
    std::string s;
    level(s, 0);
    return s;
  }
  int tokenCount() const { return tokens_; }

 private:
  int pick(int n) { return static_cast<int>(random_() % n); }

  void level(std::string& s, int depth) {
    static const char* kBehaviours[] = {"", ":last", ":lastkeep", ":fit", ":fitkeep", ":fit", ":last"};
    static const char* kBreakability[] = {"", ":accept", ":check", ":simple"};
    static const char* kIndents[] = {"", "+2", "+4", "-2"};
    s += std::string("[") + kIndents[pick(4)] + kBehaviours[pick(7)] + kBreakability[pick(4)] +
         (pick(4) == 0 ? ":complex" : "") + (pick(6) == 0 ? ":first" : "") + " ";
    int items = 1 + pick(7);
    for (int i = 0; i < items; ++i) {
      int what = pick(10);
      if (what < 3) {
        static const char* kBreaks[] = {"^ ", "^^ ", "~ ", "~~ ", "^+4 ", "~-2 ", "^#1 ", "^@1+4 ", "^* "};
        s += kBreaks[pick(9)];
      } else if (what < 5 && depth < 10) {
        level(s, depth + 1);
      } else if (what < 6) {
        s += "_ ";
      } else {
        s += "t" + std::to_string(tokens_++) + std::string(pick(6), 'x') + " ";
      }
    }
    if (pick(5) == 0) s += "! ";
    s += "] ";
  }

  std::mt19937 random_;
  int tokens_ = 0;
};

struct Outcome {
  std::string text;
  int numLines = 0;
  int column = 0;
  std::string failure;
};

Outcome layOut(DocFixture& f, int maxWidth, Sink& sink) {
  Outcome o;
  try {
    State state;
    o.text = f.layout(maxWidth, sink, &state);
    o.numLines = state.numLines();
    o.column = state.column();
  } catch (const Error& e) {
    o.failure = e.what();
  }
  return o;
}

// The ops of f with every break replaced by an equal one, the copies made in
// a random order: the breaks' ids no longer follow the document, so the
// breaks inside a level do not hold an interval of ids of their own and
// the memo must keep and replay their decisions entry by entry.
void copyWithShuffledBreakIds(DocFixture& f, DocFixture& into, std::mt19937& random) {
  std::vector<size_t> breaks;
  for (size_t i = 0; i < f.opList().size(); ++i) {
    if (f.opList()[i]->opKind() == OpKind::BREAK) breaks.push_back(i);
  }
  std::vector<size_t> order = breaks;
  std::shuffle(order.begin(), order.end(), random);
  std::map<size_t, Op*> copies;
  for (size_t i : order) {
    auto* b = static_cast<Break*>(f.opList()[i]);
    copies[i] = Break::make(f.arena, b->fillMode(), b->flat(), b->plusIndent(), b->optTag(), b->hasColumnLimit());
  }
  for (size_t i = 0; i < f.opList().size(); ++i) into.op(copies.contains(i) ? copies[i] : f.opList()[i]);
}

TEST(SearchPropertyTest, ReplayedLayoutsEqualSearchedLayouts) {
  for (unsigned seed = 1; seed <= 1000; ++seed) {
    RandomDocument random(seed);
    std::string ops = random.make();
    DocFixture made;
    made.ops(ops);
    DocFixture shuffled;
    std::mt19937 shuffling(seed);
    copyWithShuffledBreakIds(made, shuffled, shuffling);
    for (DocFixture* f : {&made, &shuffled}) {
      const char* ids = f == &made ? " (ids in document order)" : " (break ids shuffled)";
      for (int maxWidth : {6, 12, 30}) {
        NoopSink replaying;
        RecordingSink searching;
        Outcome a = layOut(*f, maxWidth, replaying);
        Outcome b = layOut(*f, maxWidth, searching);
        ASSERT_EQ(a.text, b.text) << ops << " at " << maxWidth << ids;
        ASSERT_EQ(a.numLines, b.numLines) << ops << " at " << maxWidth << ids;
        ASSERT_EQ(a.column, b.column) << ops << " at " << maxWidth << ids;
        ASSERT_EQ(a.failure, b.failure) << ops << " at " << maxWidth << ids;
        // Nothing is lost or reordered: the tokens come out in order.
        std::string tokens;
        for (char c : a.text) {
          if (c != ' ' && c != '\n') tokens += c;
        }
        std::string expected;
        for (int i = 0; i < random.tokenCount(); ++i) expected += "t" + std::to_string(i);
        std::string stripped;
        for (char c : tokens) {
          if (c != 'x') stripped += c;
        }
        ASSERT_EQ(stripped, expected) << ops << ids;
      }
    }
  }
}

// Deep nests of the strategies that lay inner levels out twice replay many
// layouts; the result must not change.
TEST(SearchPropertyTest, ReplayedDeepNestsEqualSearchedOnes) {
  for (const char* open : {"[+4:fit", "[+4:last:accept", "[+2:lastkeep:check", "[+4:fitkeep:accept"}) {
    std::string ops;
    for (int i = 0; i < 12; ++i) ops += std::string(open) + " f" + std::to_string(i) + "( ^^ ";
    ops += "argument";
    for (int i = 0; i < 12; ++i) ops += " ) ]";
    DocFixture f;
    f.ops(ops);
    // For the nests that lay inner levels out twice the memo is in use.
    Level* root = f.build();
    NoopSink sink;
    ExplorationNode node = Obs::createRoot(sink);
    root->computeBreaks(f.commentsHelper, 20, State::startingState(), node);
    size_t replayable = 0;
    for (Level* level = root; level;) {
      replayable += level->replayableLayoutCount();
      Level* next = nullptr;
      for (Doc* doc : level->getDocs()) {
        if (doc->isLevel()) next = static_cast<Level*>(doc);
      }
      level = next;
    }
    if (std::string_view(open).starts_with("[+4:fit")) {
      EXPECT_GT(replayable, 0u) << open;
    }
    for (int maxWidth = 10; maxWidth <= 60; maxWidth += 5) {
      NoopSink replaying;
      RecordingSink searching;
      Outcome a = layOut(f, maxWidth, replaying);
      Outcome b = layOut(f, maxWidth, searching);
      ASSERT_EQ(a.text, b.text) << ops << " at " << maxWidth;
      ASSERT_EQ(a.numLines, b.numLines) << ops << " at " << maxWidth;
    }
  }
}

// Random nests shaped like calls passed as the one argument of calls: each
// level opens with a name and a break, holds the next level, and may close
// with tokens of its own; the innermost holds a run of closing tokens. The
// search gives up inline attempts whose closing text cannot fit (the bound of
// the column where the inner level ends); that must never change a layout,
// also with negative and conditional indents and column limits.
std::string randomNest(std::mt19937& random) {
  auto pick = [&random](int n) { return static_cast<int>(random() % n); };
  static const char* kIndents[] = {"", "+2", "+4", "+8", "-2", "-4"};
  static const char* kBehaviours[] = {":last", ":lastkeep", ":fit", ":fitkeep", "", ":last", ":lastkeep"};
  static const char* kBreakability[] = {":check", ":accept", ":simple", "", ":check"};
  static const char* kBreaks[] = {"^^ ", "^ ", "~~ ", "^+4 ", "~-2 ", "^#1 ", "^@1+8 ", "^* ", "^^-4 "};
  int depth = 2 + pick(14);
  std::string s;
  std::vector<std::string> closings;
  for (int i = 0; i < depth; ++i) {
    s += std::string("[") + kIndents[pick(6)] + kBehaviours[pick(7)] + kBreakability[pick(5)] +
         (pick(5) == 0 ? ":complex" : "") + (pick(8) == 0 ? ":limit" + std::to_string(10 + pick(30)) : "") + " ";
    if (pick(3) > 0) s += kBreaks[pick(9)];
    s += "f" + std::to_string(i) + std::string(pick(4), 'x') + " ( ";
    std::string closing;
    if (pick(4) == 0) closing += ") ";
    if (pick(6) == 0) closing += std::string(kBreaks[pick(9)]) + "t" + std::to_string(i) + " ";
    closings.push_back(closing + "] ");
  }
  s += "a ";
  for (int i = pick(40); i > 0; --i) s += ") ";
  if (pick(2) == 0) s += "; ";
  for (int i = depth; i-- > 0;) s += closings[i];
  return s;
}

// Nests that random search took long to find, each at the width where a
// looser bound changes its layout.
struct KnownNest {
  const char* ops;
  int maxWidth;
};

const KnownNest kKnownNests[] = {
    // The inner levels start lines at the last indent, below the indent.
    {"[-2:fitkeep:accept ^^-4 f0xxx ( [-4:lastkeep:check:complex ^+4 f1xxx ( [:lastkeep:check f2xx ( "
     "[+2:last:check:limit22 ~~ f3xx ( [+8:lastkeep:check ^+4 f4xxx ( [-2:lastkeep:accept ^+4 f5 ( "
     "[+2:last:simple ~-2 f6 ( [+4:lastkeep:check f7 ( a ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ) ; "
     "] ] ] ] ] ] ] ) ]",
     40},
    // Laying the inline attempt out fails: the inlineSuffix level ends with a
    // token. Breaking normally puts it on a line of its own, where it fits.
    {"[+12 ! [:last:check ^^ x ( ^-12 [:suffix:check ^^ aaaaaaaaaaaa ] ] ]", 20},
};

void expectCutEqualsSearched(const std::string& ops, int maxWidth) {
  DocFixture f;
  f.ops(ops);
  NoopSink cutting;
  RecordingSink searching;
  Outcome a = layOut(f, maxWidth, cutting);
  Outcome b = layOut(f, maxWidth, searching);
  ASSERT_EQ(a.text, b.text) << ops << " at " << maxWidth;
  ASSERT_EQ(a.numLines, b.numLines) << ops << " at " << maxWidth;
  ASSERT_EQ(a.column, b.column) << ops << " at " << maxWidth;
  ASSERT_EQ(a.failure, b.failure) << ops << " at " << maxWidth;
}

TEST(SearchPropertyTest, CutInlineAttemptsEqualSearchedOnes) {
  for (const KnownNest& nest : kKnownNests) ASSERT_NO_FATAL_FAILURE(expectCutEqualsSearched(nest.ops, nest.maxWidth));
  std::mt19937 random(7);
  for (int seed = 0; seed < 300; ++seed) {
    std::string ops = randomNest(random);
    for (int maxWidth : {8, 16, 24, 40, 60, 100}) ASSERT_NO_FATAL_FAILURE(expectCutEqualsSearched(ops, maxWidth));
  }
}

// The failing attempts are given up before the inner levels are laid out.
// In a nest whose closing run cannot fit on any line, each level then fails
// its own inline attempt once; a recording observer, which sees every
// attempt, makes the search try each level inline again from every level
// around it.
TEST(SearchPropertyTest, InlineAttemptsThatCannotFitAreGivenUpBeforeTheInnerLevels) {
  const int depth = 30;
  std::string ops;
  for (int i = 0; i < depth; ++i) ops += "[+8:last:simple [:lastkeep:check [:last:check ^^ f ( [:lastkeep:check ";
  ops += "a";
  for (int i = 0; i < depth; ++i) ops += " )";
  for (int i = 0; i < depth; ++i) ops += " ] ] ] ]";
  for (bool recording : {false, true}) {
    DocFixture f;
    f.ops(ops);
    Level* root = f.build();
    NoopSink noop;
    RecordingSink record;
    ExplorationNode node = Obs::createRoot(recording ? static_cast<Sink&>(record) : noop);
    root->computeBreaks(f.commentsHelper, 20, State::startingState(), node);
    size_t most = 0;
    std::vector<Level*> levels{root};
    for (size_t i = 0; i < levels.size(); ++i) {
      most = std::max(most, levels[i]->failedAttemptCount());
      for (Doc* doc : levels[i]->getDocs()) {
        if (doc->isLevel()) levels.push_back(static_cast<Level*>(doc));
      }
    }
    if (recording) {
      EXPECT_GT(most, 1u);
    } else {
      EXPECT_LE(most, 1u);
    }
  }
}

// The tree of a consumed stream leaves out the empty levels whose absence
// no layout can tell; it must lay out as the whole tree does, with empty
// levels of every kind anywhere: first, last and in between, with negative
// and conditional indents, column limits and lines already too long.
TEST(SearchPropertyTest, LeavingOutEmptyLevelsChangesNoLayout) {
  static const char* kEmpty[] = {"[ ] ",          "[-2 ] ",          "[+4:last ] ",  "[:fit:accept z ] ",
                                 "[:first zz ] ", "[:limit0 ] ",     "[:limit-1 ] ", "[+2:check:complex ] ",
                                 "[ [ ] ] ",      "[:lastkeep zz ] "};
  std::mt19937 random(5);
  size_t leftOut = 0;
  for (int seed = 0; seed < 400; ++seed) {
    std::string made = seed % 2 == 0 ? RandomDocument(static_cast<unsigned>(seed)).make() : randomNest(random);
    std::string ops;
    for (size_t at = 0, next; at < made.size(); at = next + 1) {
      next = made.find(' ', at);
      ops += made.substr(at, next - at + 1);
      if (random() % 3 == 0) ops += kEmpty[random() % std::size(kEmpty)];
    }
    DocFixture f;
    f.ops(ops);
    OpList stream;
    for (Op* op : f.opList()) stream.push_back(op);
    Level* whole = DocBuilder(f.arena).withOps(stream).build();
    OpList consumed = stream;
    Level* lean = DocBuilder(f.arena).withOps(std::move(consumed)).build();
    leftOut += levelCount(whole) - levelCount(lean);
    for (int maxWidth : {4, 8, 14, 30, 100}) {
      auto layOutTree = [&](Level* root) {
        Outcome o;
        try {
          NoopSink sink;
          ExplorationNode node = Obs::createRoot(sink);
          State state = root->computeBreaks(f.commentsHelper, maxWidth, State::startingState(), node);
          RecordingOutput output;
          root->write(state, output);
          o.text = output.utf8();
          o.numLines = state.numLines();
          o.column = state.column();
        } catch (const Error& e) {
          o.failure = e.what();
        }
        return o;
      };
      Outcome a = layOutTree(whole);
      Outcome b = layOutTree(lean);
      ASSERT_EQ(a.text, b.text) << ops << " at " << maxWidth;
      ASSERT_EQ(a.numLines, b.numLines) << ops << " at " << maxWidth;
      ASSERT_EQ(a.column, b.column) << ops << " at " << maxWidth;
      ASSERT_EQ(a.failure, b.failure) << ops << " at " << maxWidth;
    }
  }
  // The documents have levels to leave out.
  EXPECT_GT(leftOut, 1000u);
}

}  // namespace
// A level that fits by its width alone answers the one-line test without
// walking its docs; the walk (over a copy of the docs, which the level does
// not know as its own) must give the same column, also with column limits,
// forced breaks and reserved widths anywhere inside.
void expectFitByWidthEqualsWalk(Level* level, int maxWidth, const std::string& ops) {
  std::vector<Doc*> copy(level->getDocs().begin(), level->getDocs().end());
  for (int column = 0; column <= maxWidth + 2; ++column) {
    State state = State::startingState().withColumn(column);
    ASSERT_EQ(level->tryToFitOnOneLine(maxWidth, state, level->getDocs()),
              level->tryToFitOnOneLine(maxWidth, state, copy))
        << "a level of " << ops << " from " << column << " in " << maxWidth;
  }
  for (Doc* doc : level->getDocs()) {
    if (doc->isLevel()) {
      ASSERT_NO_FATAL_FAILURE(expectFitByWidthEqualsWalk(static_cast<Level*>(doc), maxWidth, ops));
    }
  }
}

TEST(SearchPropertyTest, FitsByWidthEqualsTheWalk) {
  std::mt19937 random(11);
  for (int seed = 0; seed < 200; ++seed) {
    std::string ops = seed % 2 == 0 ? RandomDocument(static_cast<unsigned>(seed)).make() : randomNest(random);
    if (seed % 3 == 0) ops = "[:limit6 ^^ aa ^* %2 " + ops + " ^* b ]";
    DocFixture f;
    f.ops(ops);
    Level* root = f.build();
    for (int maxWidth : {10, 30, 80}) ASSERT_NO_FATAL_FAILURE(expectFitByWidthEqualsWalk(root, maxWidth, ops));
  }
}

}  // namespace zd::doc
