// DimensionHelpers: splits an array type into its element type and the type
// annotations of its dimensions, so that the translator can pair them with
// the dimension brackets it meets in the token stream. Only annotated
// dimensions produce entries.
#pragma once

#include <span>
#include <vector>

#include "frontend/tree/AllTrees.h"

namespace zd::DimensionHelpers {

// Whether the dimension annotations are wanted in source order.
enum class SortedDims { YES, NO };

struct TypeWithDims {
  // The element type left once the array dimensions are taken off.
  frontend::Tree* node;
  // One list of type annotations per annotated dimension, outermost first.
  std::vector<frontend::List<frontend::AnnotationTree>> dims;
};

TypeWithDims extractDims(frontend::Tree* node, SortedDims sorted);

// The entries rotated into source order when a later entry's annotations
// start before an earlier one's (dimensions written after a declarator name
// come first in the tree); otherwise unchanged.
std::vector<frontend::List<frontend::AnnotationTree>> reorderBySourcePosition(
    std::span<const frontend::List<frontend::AnnotationTree>> dims);

}  // namespace zd::DimensionHelpers
