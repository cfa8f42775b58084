// EndBound: what bounds, from below, the column at which any layout of a
// level ends. The docs after the level's last break (inner levels' included)
// always end up on one line after it, and every line inside the level starts
// at or after the lowest indent the level can reach, so
//   end column >= min(start column, max(0, lowest indent)) + trailing width,
// where the lowest indent is the lower of the incoming indent and last
// indent plus the largest drop that the negative plus-indents along one
// nesting path can make. The bound holds for every strategy, since each lays
// out every doc of the level from left to right.
//
// The search uses it to give up an inline attempt that must fail because
// the text after the inner level cannot fit, before laying the inner level
// out. That is safe only for plain levels: no comment (its rewriting may
// start a line anywhere), no doc of negative width, and no inlineSuffix
// level that breaks the rules of that strategy (laying it out would fail).
// Computed once per level from its docs and its inner levels' bounds.
#pragma once

#include <optional>

namespace zd::doc {

class Level;
class State;

struct EndBound {
  // The width of the docs after the last break; all docs when there is none.
  double trailingWidth = 0.0;
  // The sum of the negative plus-indents (of levels and breaks) along the
  // nesting path where it is lowest; 0 or less.
  int indentDrop = 0;
  bool hasBreak = false;
  // No comment, no doc of negative width and no ill-formed inlineSuffix
  // level inside.
  bool plain = true;

  // The bound of a level from the bounds of its inner levels.
  static EndBound of(const Level& level);
  // The least column at which a layout of the level from state can end, or
  // nothing when the level is not plain.
  std::optional<double> minEndColumn(const State& state) const;
};
// In 16 bytes: each level the search looks into keeps one.
static_assert(sizeof(EndBound) == 16);

}  // namespace zd::doc
