// Level::BreakImpl: the context of one break-behaviour dispatch, the four
// values every strategy needs bound to the level being laid out. Made by
// Level::computeBreaks for one call of apply, then dropped. Private to the
// level's two source files.
#pragma once

#include "layout/doc/Level.h"

namespace zd::doc {

class Level::BreakImpl {
 public:
  BreakImpl(Level& level, CommentsHelper& commentsHelper, int maxWidth, const State& state, const LevelNode& levelNode)
      : level_(level), commentsHelper_(commentsHelper), maxWidth_(maxWidth), state_(state), levelNode_(levelNode) {}

  State apply(BreakBehaviour breakBehaviour);
  State breakThisLevel() { return breakNormally().markAccepted(); }
  Exploration breakNormally() { return level_.breakNormally(state_, levelNode_, commentsHelper_, maxWidth_); }
  State preferBreakingLastInnerLevel();
  State inlineSuffix();
  State breakOnlyIfInnerLevelsThenFitOnOneLine(bool keepIndentWhenInlined);

 private:
  Level& level_;
  CommentsHelper& commentsHelper_;
  int maxWidth_;
  const State& state_;
  const LevelNode& levelNode_;
};

// "prefix" followed by the level's maximum depth in decimal: the observer's
// description of an attempt under levelNode; empty when its sink records
// nothing, which is almost always, so that the search neither builds texts
// nobody reads nor works out the depth for them.
String describe(const LevelNode& levelNode, StringView prefix, const Level& level);

}  // namespace zd::doc
