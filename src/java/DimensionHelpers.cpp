#include "java/DimensionHelpers.h"

#include "java/Trees.h"

namespace zd::DimensionHelpers {

using namespace platform;

namespace {

// Walks down the array types to the element type; annotated dimensions put
// their annotations at the front of the deque on the way back up.
Tree* extractDims(std::deque<List<AnnotationTree>>& builder, Tree* node) {
  // The walk is a loop: collect the annotated levels, then replay them.
  std::vector<AnnotatedTypeTree*> annotatedLevels;
  while (true) {
    if (node->kind == Kind::ARRAY_TYPE) {
      node = static_cast<ArrayTypeTree*>(node)->getType();
      continue;
    }
    if (node->kind == Kind::ANNOTATED_TYPE) {
      auto* annotated = static_cast<AnnotatedTypeTree*>(node);
      if (annotated->getUnderlyingType()->kind == Kind::ARRAY_TYPE) {
        annotatedLevels.push_back(annotated);
        node = annotated->getUnderlyingType();
        continue;
      }
    }
    break;
  }
  // The innermost annotated level is added first, each at the front.
  for (auto it = annotatedLevels.rbegin(); it != annotatedLevels.rend(); ++it) {
    builder.push_front((*it)->getAnnotations());
  }
  return node;
}

}  // namespace

TypeWithDims extractDims(Tree* node, SortedDims sorted) {
  std::deque<List<AnnotationTree>> builder;
  Tree* base = extractDims(builder, node);
  std::vector<List<AnnotationTree>> dims;
  if (sorted == SortedDims::YES) {
    dims = reorderBySourcePosition(builder);
  } else {
    dims.assign(builder.begin(), builder.end());
  }
  return TypeWithDims{base, std::move(dims)};
}

std::vector<List<AnnotationTree>> reorderBySourcePosition(const std::deque<List<AnnotationTree>>& dims) {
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
