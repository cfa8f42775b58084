#include "java/DimensionHelpers.h"

#include "java/Trees.h"

namespace zd::DimensionHelpers {

using namespace frontend;

TypeWithDims extractDims(Tree* node, SortedDims sorted) {
  // Walks down the array types to the element type. Each annotated
  // dimension on the way puts its annotations in front of those found below
  // it, so they come out in the order they are met; a type without annotated
  // dimensions (nearly every type) allocates nothing.
  std::vector<List<AnnotationTree>> dims;
  while (true) {
    if (node->kind == Kind::ARRAY_TYPE) {
      node = static_cast<ArrayTypeTree*>(node)->getType();
      continue;
    }
    if (node->kind == Kind::ANNOTATED_TYPE) {
      auto* annotated = static_cast<AnnotatedTypeTree*>(node);
      if (annotated->getUnderlyingType()->kind == Kind::ARRAY_TYPE) {
        dims.push_back(annotated->getAnnotations());
        node = annotated->getUnderlyingType();
        continue;
      }
    }
    break;
  }
  if (sorted == SortedDims::YES) dims = reorderBySourcePosition(dims);
  return TypeWithDims{node, std::move(dims)};
}

std::vector<List<AnnotationTree>> reorderBySourcePosition(std::span<const List<AnnotationTree>> dims) {
  int lastAnnotation = -1;
  int lastIndex = -1;
  int index = 0;
  for (const List<AnnotationTree>& dim : dims) {
    if (!dim.empty()) {
      int start = Trees::getStartPosition(dim.front());
      if (start < lastAnnotation) {
        // Rotate left by lastIndex + 1.
        std::vector<List<AnnotationTree>> result;
        for (size_t i = static_cast<size_t>(lastIndex + 1); i < dims.size(); i++) result.push_back(dims[i]);
        for (int i = 0; i <= lastIndex; i++) result.push_back(dims[i]);
        return result;
      }
      lastAnnotation = start;
      lastIndex = index;
    }
    index++;
  }
  return std::vector<List<AnnotationTree>>(dims.begin(), dims.end());
}

}  // namespace zd::DimensionHelpers
