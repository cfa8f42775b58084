// The last-level and inline strategies of a level: keep as much of the level
// as possible on the current line and break only one inner level, usually
// the last one. Each answers nothing when it does not apply, and the caller
// falls back to another strategy or to breaking normally.
#include <climits>
#include <cmath>

#include "base/Errors.h"
#include "layout/doc/Break.h"
#include "layout/doc/CountWidthUntilBreakVisitor.h"
#include "layout/doc/Level.h"
#include "layout/doc/LevelBreakImpl.h"
#include "layout/doc/StartsWithBreakVisitor.h"
#include "layout/doc/Width.h"

namespace zd::doc {

namespace {

// Levels this deep try the last-level layout first and break normally only
// when it fails.
constexpr int kMaxDepthForComparingLayouts = 9;

// Computed in 64 bits and clamped, because a large width minus a negative indent could overflow an
// int. It measures from the indent and not from the current column: with maxWidth 100 and indent 8
// the answer is 92, wherever the column stands.
int availableWidth(int maxWidth, const State& state) {
  int64_t w = static_cast<int64_t>(maxWidth) - state.indent();
  return w > INT_MAX ? INT_MAX : w < INT_MIN ? INT_MIN : static_cast<int>(w);
}

// Turns a failed exploration into nothing, so a strategy that did not apply stays distinct from an
// accepted layout. The exploration is consumed.
std::optional<State> acceptedState(std::optional<Exploration>&& exploration) {
  if (!exploration) return std::nullopt;
  return std::move(*exploration).markAccepted();
}

}  // namespace

// Chooses between the last-level layout and normal breaking. Shallow levels pay for both and
// compare line counts; from depth 9 on, normal breaking is explored only after the last-level
// attempt has failed, since exploring both at each nested level would multiply the work.
State Level::BreakImpl::preferBreakingLastInnerLevel() {
  int depth = level_.getMaxDepth();
  if (depth < kMaxDepthForComparingLayouts) {
    // Both candidates start from this one new branch, so their line counts are compared from the
    // same starting point.
    State s0 = state_.withNewBranch();
    Exploration broken = level_.breakNormally(s0, levelNode_, commentsHelper_, maxWidth_);
    State s1 = s0.withNoIndent();
    std::optional<Exploration> last = levelNode_.maybeExplore(
        describe(levelNode_, u"tryBreakLastLevel", level_), s1,
        [&](ExplorationNode& node) { return level_.tryBreakLastLevel(commentsHelper_, maxWidth_, s1, node, true); });
    // The last-level layout must be strictly shorter: 3 lines against 4 wins, while 4 against 4
    // keeps the normal breaking.
    if (last && last->state().numLines() < broken.state().numLines()) return std::move(*last).markAccepted();
    return std::move(broken).markAccepted();
  }
  State s1 = state_.withNoIndent();
  std::optional<Exploration> r = levelNode_.maybeExplore(
      describe(levelNode_, u"tryBreakLastLevel only", level_), s1,
      [&](ExplorationNode& node) { return level_.tryBreakLastLevel(commentsHelper_, maxWidth_, s1, node, true); });
  if (r) return std::move(*r).markAccepted();
  // The fallback starts from state_ and not from s1, so the indent dropped for the failed attempt
  // is still there for normal breaking.
  return level_.breakNormally(state_, levelNode_, commentsHelper_, maxWidth_).markAccepted();
}

// Unlike the last-level strategy, the attempt runs on state_ with its indent untouched, and normal
// breaking is explored only when it yields nothing.
State Level::BreakImpl::inlineSuffix() {
  std::optional<Exploration> r = levelNode_.maybeExplore(u"inlineSuffix", state_, [&](ExplorationNode& node) {
    return level_.tryInlineSuffix(commentsHelper_, maxWidth_, state_, node, true);
  });
  if (r) return std::move(*r).markAccepted();
  return level_.breakNormally(state_, levelNode_, commentsHelper_, maxWidth_).markAccepted();
}

State Level::BreakImpl::breakOnlyIfInnerLevelsThenFitOnOneLine(bool keepIndentWhenInlined) {
  // Normal breaking has to come first: the handler inspects its state to see which inner levels
  // stayed on one line, and may return that same state as its own answer.
  Exploration broken = level_.breakNormally(state_, levelNode_, commentsHelper_, maxWidth_);
  std::optional<Exploration> r =
      levelNode_.maybeExplore(u"handle_breakOnlyIfInnerLevelsThenFitOnOneLine", state_, [&](ExplorationNode& node) {
        return level_.handle_breakOnlyIfInnerLevelsThenFitOnOneLine(commentsHelper_, maxWidth_, state_, broken.state(),
                                                                    keepIndentWhenInlined, node);
      });
  if (r) return std::move(*r).markAccepted();
  return std::move(broken).markAccepted();
}

// Breaks only the last doc, which must be a level. Failures are remembered under the width, the
// simple flag and the state's layout inputs, so a repeat with equal inputs answers at once;
// successes are not stored here. Anything new that can influence the outcome must become part of
// that key, or an old failure would be returned for a case that could succeed.
std::optional<State> Level::tryBreakLastLevel(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                                              ExplorationNode& explorationNode, bool isSimpleInliningSoFar) {
  if (docs().empty() || !docs().back()->isLevel()) return std::nullopt;
  LastLevelAttempt attempt{maxWidth, isSimpleInliningSoFar, state.layoutInputs()};
  // Looks only at memos that already exist; they are created by the first failure below, so a
  // level whose attempts succeed does not allocate them here.
  if (const Memos* held = heldMemos(); held && held->failedAttempts.contains(attempt)) return std::nullopt;
  std::optional<State> r = tryBreakInnerLevel(commentsHelper, maxWidth, state, explorationNode,
                                              static_cast<Level*>(docs().back()), isSimpleInliningSoFar);
  if (!r) memos().failedAttempts.insert(std::move(attempt));
  return r;
}

// Breaks the level before the last one and keeps the last level flat as the suffix. A last doc
// that is not a level, or does not certainly start with a break, is an error in how the document
// was built and throws, whereas a missing second-to-last level merely means that the strategy does
// not apply.
std::optional<State> Level::tryInlineSuffix(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                                            ExplorationNode& explorationNode, bool isSimpleInliningSoFar) {
  if (docs().empty() || !docs().back()->isLevel()) {
    throw IllegalStateError(
        std::string("Level with break behaviour inlineSuffix must end with a level as its last doc"));
  }
  if (StartsWithBreakVisitor::INSTANCE.visit(docs().back()) != StartsWithBreakResult::YES) {
    throw IllegalStateError(
        std::string("Level with break behaviour inlineSuffix must have a last level that starts with a break"));
  }
  // The size test must stay first: with a single doc, size() - 2 would wrap around as an unsigned
  // value and index far outside the list.
  if (docs().size() < 2 || !docs()[docs().size() - 2]->isLevel()) return std::nullopt;
  return tryBreakInnerLevel(commentsHelper, maxWidth, state, explorationNode,
                            static_cast<Level*>(docs()[docs().size() - 2]), isSimpleInliningSoFar);
}

// Works in three parts: the docs before innerLevel are laid out flat, innerLevel is laid out as
// its breakability permits, and the docs after it must fit on the line where it ended. Any part
// that fails gives nothing, and the cheap width checks come before the layouts. innerLevel must be
// a direct doc of this level.
std::optional<State> Level::tryBreakInnerLevel(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                                               ExplorationNode& explorationNode, Level* innerLevel,
                                               bool isSimpleInliningSoFar) {
  if (innerLevel->getBreakabilityIfLastLevel() == LastLevelBreakability::ABORT) return std::nullopt;
  size_t i = indexOf(innerLevel);
  std::span<Doc* const> prefix(docs().data(), i);
  std::span<Doc* const> suffix(docs().data() + i + 1, docs().size() - i - 1);
  // NAN tells fitColumn that the total width of these docs is not known yet.
  if (!fitColumn(maxWidth, state.column(), prefix, NAN)) return std::nullopt;
  // A suffix of infinite width can fit on no line, so this is settled before anything is laid out.
  if (std::isinf(getWidth(suffix))) return std::nullopt;
  // The flag can only go from true to false on the way down: one level on the chain that is not
  // SIMPLE makes it false for all levels tried inside it.
  bool isSimpleInlining = isSimpleInliningSoFar && complexity() == Complexity::SIMPLE;
  State afterPrefix = layOutOnOneLine(commentsHelper, maxWidth, state, prefix, explorationNode);
  // Fitting by width is not enough: if laying out the prefix added a line, the inner level would
  // no longer start on the current line.
  if (afterPrefix.numLines() != state.numLines()) return std::nullopt;
  // However the inner level is laid out, the suffix must fit after it: when
  // it cannot, the attempt fails, and laying the inner level out would only
  // find that out later. A recording observer sees the whole attempt.
  if (explorationNode.sink().recordsNothing() && maxWidth < kExactWidthLimit) {
    // For example, with maxWidth 100, an earliest end at column 95 and a suffix 10 wide, 105
    // exceeds 100 and the attempt stops here. Without a bound the inner level is laid out as
    // usual.
    std::optional<double> end = innerLevel->endBound().minEndColumn(afterPrefix);
    if (end && *end + getWidth(suffix) > maxWidth) return std::nullopt;
  }

  std::optional<State> result;
  switch (innerLevel->getBreakabilityIfLastLevel()) {
    // Already turned away at the top of the method; listed so that it does not reach the default,
    // which throws.
    case LastLevelBreakability::ABORT:
      return std::nullopt;
    case LastLevelBreakability::ACCEPT_INLINE_CHAIN:
      result = tryBreakInnerLevel_acceptInlineChain(commentsHelper, maxWidth, explorationNode, innerLevel, afterPrefix);
      break;
    case LastLevelBreakability::CHECK_INNER:
      result = tryBreakInnerLevel_checkInner(commentsHelper, maxWidth, explorationNode, innerLevel, isSimpleInlining,
                                             afterPrefix);
      break;
    // The second arm passes false outright because it is reached only when isSimpleInlining is
    // false.
    case LastLevelBreakability::ACCEPT_INLINE_CHAIN_IF_SIMPLE_OTHERWISE_CHECK_INNER:
      result = isSimpleInlining ? tryBreakInnerLevel_acceptInlineChain(commentsHelper, maxWidth, explorationNode,
                                                                       innerLevel, afterPrefix)
                                : tryBreakInnerLevel_checkInner(commentsHelper, maxWidth, explorationNode, innerLevel,
                                                                false, afterPrefix);
      break;
    default:
      throw RuntimeError(u"Unexpected lastLevelBreakability: " +
                         String(name(innerLevel->getBreakabilityIfLastLevel())));
  }
  if (!result) return std::nullopt;
  // The suffix is written flat on the line where the inner level ended.
  std::optional<int> c = fitColumn(maxWidth, result->column(), suffix, NAN);
  if (!c) return std::nullopt;
  // Only the column moves on; the line count stays the one the inner level produced, which callers
  // compare with normal breaking.
  return result->withColumn(*c);
}

// Gives the inner level a free hand: once the measured width is finite and has room from the
// current column, computeBreaks lays it out by its own behaviour. The result is accepted without
// comparing line counts here, so the width test is the only thing that can refuse it.
std::optional<State> Level::tryBreakInnerLevel_acceptInlineChain(CommentsHelper& commentsHelper, int maxWidth,
                                                                 ExplorationNode& explorationNode, Level* innerLevel,
                                                                 const State& state) {
  float w = CountWidthUntilBreakVisitor(availableWidth(maxWidth, state)).visit(innerLevel);
  if (std::isinf(w)) return std::nullopt;
  if (!hasRoom(maxWidth, state.column(), w)) return std::nullopt;
  LevelNode node = explorationNode.newChildNode(*innerLevel, state);
  return node
      .explore(u"end tryBreakLastLevel chain", state,
               [&](ExplorationNode& n) { return innerLevel->computeBreaks(commentsHelper, maxWidth, state, n); })
      .markAccepted();
}

// Allows the inner level to be inlined only if its own inlining strategy succeeds too. It calls
// that strategy directly instead of computeBreaks, which would fall back to normal breaking and
// hide the failure; here a failure anywhere down the chain makes the whole attempt yield nothing.
std::optional<State> Level::tryBreakInnerLevel_checkInner(CommentsHelper& commentsHelper, int maxWidth,
                                                          ExplorationNode& explorationNode, Level* innerLevel,
                                                          bool isSimpleInlining, const State& state) {
  BreakBehaviour behaviour = innerLevel->getBreakBehaviour();
  switch (behaviour.kind()) {
    case BreakBehaviour::Kind::PREFER_BREAKING_LAST_INNER_LEVEL: {
      // The inner level's plus indent is added only when its behaviour keeps it; otherwise the
      // state goes down with its indent as it is.
      State s = behaviour.keepIndentWhenInlined() ? state.withIndentIncrementedBy(innerLevel->getPlusIndent()) : state;
      LevelNode node = explorationNode.newChildNode(*innerLevel, s);
      return acceptedState(node.maybeExplore(u"recurse into inner tryBreakLastLevel", s, [&](ExplorationNode& n) {
        return innerLevel->tryBreakLastLevel(commentsHelper, maxWidth, s, n, isSimpleInlining);
      }));
    }
    case BreakBehaviour::Kind::INLINE_SUFFIX: {
      LevelNode node = explorationNode.newChildNode(*innerLevel, state);
      return acceptedState(node.maybeExplore(u"recurse into inner tryInlineSuffix", state, [&](ExplorationNode& n) {
        return innerLevel->tryInlineSuffix(commentsHelper, maxWidth, state, n, isSimpleInlining);
      }));
    }
    case BreakBehaviour::Kind::BREAK_ONLY_IF_INNER_LEVELS_THEN_FIT_ON_ONE_LINE: {
      bool keep = behaviour.keepIndentWhenInlined();
      State s = keep ? state.withIndentIncrementedBy(innerLevel->getPlusIndent()) : state;
      LevelNode node = explorationNode.newChildNode(*innerLevel, s);
      return acceptedState(node.maybeExplore(
          u"end tryBreakLastLevel chain -> breakOnlyIfInnerLevelsThenFitOnOneLine", s,
          [&](ExplorationNode&) -> std::optional<State> {
            std::span<Doc* const> innerDocs = innerLevel->getDocs();
            // These checks come before breakNormally, so a level that cannot be inlined costs no
            // layout. Only a last level that accepts an inline chain goes on.
            if (innerDocs.empty() || !innerDocs.back()->isLevel()) return std::nullopt;
            LastLevelBreakability b = static_cast<Level*>(innerDocs.back())->getBreakabilityIfLastLevel();
            switch (b) {
              case LastLevelBreakability::ACCEPT_INLINE_CHAIN:
                break;
              case LastLevelBreakability::ABORT:
              case LastLevelBreakability::CHECK_INNER:
              case LastLevelBreakability::ACCEPT_INLINE_CHAIN_IF_SIMPLE_OTHERWISE_CHECK_INNER:
                return std::nullopt;
              default:
                throw RuntimeError(u"Unknown breakabilityIfLastLevel: " + String(name(b)));
            }
            State brokenState = innerLevel->breakNormally(state, node, commentsHelper, maxWidth).state();
            return innerLevel->handle_breakOnlyIfInnerLevelsThenFitOnOneLine(commentsHelper, maxWidth, s, brokenState,
                                                                             keep, explorationNode);
          }));
    }
    // A level that always breaks itself has no inlining strategy to try.
    case BreakBehaviour::Kind::BREAK_THIS_LEVEL:
      return std::nullopt;
  }
  return std::nullopt;
}

// Returns brokenState if every non-empty inner level is on one line in it. Otherwise it tries to
// pull the prefix onto the current line, and keeps that layout if some inner level is COMPLEX or
// if it saves lines: 3 lines against 4 is kept, 4 against 4 only with a COMPLEX level. Nothing
// means that the caller decides what to fall back to.
std::optional<State> Level::handle_breakOnlyIfInnerLevelsThenFitOnOneLine(CommentsHelper& commentsHelper, int maxWidth,
                                                                          const State& state, const State& brokenState,
                                                                          bool keepIndentWhenInlined,
                                                                          ExplorationNode& explorationNode) {
  std::span<Level* const> inner = getNonEmptyInnerLevels();
  bool allOneLine = true;
  for (Level* level : inner) {
    if (!brokenState.isOneLine(level)) {
      allOneLine = false;
      break;
    }
  }
  // With no non-empty inner levels the loop leaves allOneLine true, so this return also keeps the
  // call below from throwing on an empty list.
  if (allOneLine) return brokenState;
  std::optional<State> p =
      tryInlinePrefixOntoCurrentLine(commentsHelper, maxWidth, state, keepIndentWhenInlined, explorationNode);
  if (!p) return std::nullopt;
  bool anyComplex = false;
  for (Level* level : inner) {
    if (level->complexity() == Complexity::COMPLEX) {
      anyComplex = true;
      break;
    }
  }
  if (anyComplex || p->numLines() < brokenState.numLines()) return p;
  return std::nullopt;
}

// Lays the whole level out with its own breaks not taken, provided that the docs up to the last
// non-empty inner level, plus the width measured for that level, have room on the current line.
// The caller must make sure that there is such an inner level.
std::optional<State> Level::tryInlinePrefixOntoCurrentLine(CommentsHelper& commentsHelper, int maxWidth,
                                                           const State& state, bool keepIndentWhenInlined,
                                                           ExplorationNode& explorationNode) {
  std::span<Level* const> inner = getNonEmptyInnerLevels();
  if (inner.empty()) {
    throw IllegalStateError(std::string("Levels were broken so expected to find at least a non-empty level"));
  }
  Level* last = inner.back();
  size_t i = indexOf(last);
  float prefixWidth = getWidth(std::span<Doc* const>(docs().data(), i));
  std::span<Doc* const> suffix(docs().data() + i + 1, docs().size() - i - 1);
  if (std::isinf(getWidth(suffix))) return std::nullopt;
  // An infinite prefix width carries through the sum, so the one test below covers both parts.
  // With a prefix of 30 and 25 measured for the last level, 55 columns are needed from the current
  // column.
  float w = prefixWidth + CountWidthUntilBreakVisitor(availableWidth(maxWidth, state)).visit(last);
  if (std::isinf(w)) return std::nullopt;
  if (!hasRoom(maxWidth, state.column(), w)) return std::nullopt;
  State s = state.withNoIndent();
  if (keepIndentWhenInlined) s = s.withIndentIncrementedBy(getPlusIndent());
  return tryToLayOutLevelOnOneLine(commentsHelper, maxWidth, s, splitsBreaks(), explorationNode);
}

// Lays out the splits in order with each break between them left untaken. A split too wide for the
// rest of the line is still laid out, but leaves the must-break flag set; the flag then lasts
// through the break before the next split, and after the last split it goes out with the returned
// state.
State Level::tryToLayOutLevelOnOneLine(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                                       const SplitsBreaks& splitsBreaks, ExplorationNode& explorationNode) {
  State s = state;
  for (const SplitsBreaks::Split& split : splitsBreaks.splits) {
    if (split.before) split.before->layOutOn(s, false);
    s.setMustBreak(false);
    // Must be asked before computeSplit, which moves the column in place. A split 70 wide starting
    // at column 41 needs 111 columns, so at maxWidth 100 the flag is raised afterwards.
    bool enoughRoom = hasRoom(maxWidth, s.column(), split.width);
    computeSplit(commentsHelper, maxWidth, split.docs, s, explorationNode);
    if (!enoughRoom) s.setMustBreak(true);
  }
  return s;
}

State Level::layOutOnOneLine(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                             std::span<Doc* const> docs, ExplorationNode& explorationNode) {
  // The same loop as tryToLayOutLevelOnOneLine over splitByBreaks(docs),
  // without building the splits.
  State s = state;
  size_t start = 0;
  for (;;) {
    size_t end = start;
    // The split's width is summed while looking for the next break, so it is ready for the room
    // check. Two breaks in a row, or an empty doc list, give an empty split of width 0.
    float splitWidth = 0.0f;
    while (end < docs.size() && !docs[end]->isBreak()) splitWidth += docs[end++]->getWidth();
    s.setMustBreak(false);
    bool enoughRoom = hasRoom(maxWidth, s.column(), splitWidth);
    computeSplit(commentsHelper, maxWidth, docs.subspan(start, end - start), s, explorationNode);
    if (!enoughRoom) s.setMustBreak(true);
    // Tested before docs[end] is read; past this point end is known to stand on a break, which
    // makes the cast below valid.
    if (end == docs.size()) return s;
    static_cast<Break*>(docs[end])->layOutOn(s, false);
    // Skips the break itself. If it was the last doc, one more pass handles the empty split after
    // it, matching the rule of one split more than breaks.
    start = end + 1;
  }
}

}  // namespace zd::doc
