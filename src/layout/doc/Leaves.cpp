// The small leaf docs: non-breaking spaces and reserved widths.
#include "layout/doc/DocBuilder.h"
#include "layout/doc/NonBreakingSpace.h"
#include "layout/doc/ReservedWidth.h"
#include "layout/doc/State.h"
#include "layout/io/Input.h"

namespace zd::doc {

// Takes one column whatever the limit, which is ignored here; whether the line fits is for the
// enclosing level to test.
State NonBreakingSpace::computeBreaks(CommentsHelper&, int, const State& state, ExplorationNode&) {
  return state.withColumn(state.column() + 1);
}

void NonBreakingSpace::add(DocBuilder& builder) { builder.add(this); }

void NonBreakingSpace::write(const State& state, Output& output) { output.append(state, u" ", range()); }

State ReservedWidth::computeBreaks(CommentsHelper&, int, const State& state, ExplorationNode&) {
  // A zero width hands back the state as it came; a width of 3 at column 10 moves it to 13.
  return width_ == 0 ? state : state.withColumn(state.column() + width_);
}

void ReservedWidth::add(DocBuilder& builder) { builder.add(this); }

}  // namespace zd::doc
