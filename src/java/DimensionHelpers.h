// DimensionHelpers: splits an array type into its element type and the type
// annotations of its dimensions. Only annotated dimensions give entries; the
// translator pairs them with the brackets it meets in the token stream, so
// it asks for them in source order, which for a declarator written as
// "int @A [] x @B []" differs from the order of the tree's nesting.
#pragma once

#include <deque>
#include <vector>

#include "platform/AllTrees.h"

namespace zd::DimensionHelpers {

enum class SortedDims { YES, NO };

// A type with its array dimensions taken off (`node`) and one annotation
// list per annotated dimension (`dims`), outermost array first.
struct TypeWithDims {
  platform::Tree* node = nullptr;
  std::vector<platform::List<platform::AnnotationTree>> dims;
};

TypeWithDims extractDims(platform::Tree* node, SortedDims sorted);

// The entries rotated so that they follow the source order of their first
// annotations, or unchanged when they already do.
std::vector<platform::List<platform::AnnotationTree>> reorderBySourcePosition(
    const std::deque<platform::List<platform::AnnotationTree>>& dims);

}  // namespace zd::DimensionHelpers
