#include "java/DimensionHelpers.h"

#include "java/Trees.h"

namespace zd::DimensionHelpers {

using namespace platform;

namespace {

// Walks down the array types, putting the annotations of each annotated
// dimension at the front of dims; returns the element type.
Tree* extractDims(std::deque<List<AnnotationTree>>& dims, Tree* node) {
  // A loop over the array levels, so that the depth of the walk does not
  // follow the number of dimensions.
  std::vector<AnnotatedTypeTree*> pending;
  Tree* element = node;
  while (true) {
    if (auto* array = element->dyn<ArrayTypeTree>()) {
      element = array->getType();
      continue;
    }
    if (auto* annotated = element->dyn<AnnotatedTypeTree>()) {
      if (annotated->getUnderlyingType()->is<ArrayTypeTree>()) {
        pending.push_back(annotated);
        element = annotated->getUnderlyingType();
        continue;
      }
    }
    break;
  }
  // The innermost annotated dimension is put at the front first, then the
  // outer ones in front of it.
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) dims.push_front((*it)->getAnnotations());
  return element;
}

}  // namespace

TypeWithDims extractDims(Tree* node, SortedDims sorted) {
  std::deque<List<AnnotationTree>> builder;
  Tree* base = extractDims(builder, node);
  TypeWithDims result;
  result.node = base;
  if (sorted == SortedDims::YES) {
    result.dims = reorderBySourcePosition(builder);
  } else {
    result.dims.assign(builder.begin(), builder.end());
  }
  return result;
}

std::vector<List<AnnotationTree>> reorderBySourcePosition(const std::deque<List<AnnotationTree>>& dims) {
  int lastAnnotation = -1;
  int lastIndex = -1;
  for (int i = 0; i < static_cast<int>(dims.size()); i++) {
    const List<AnnotationTree>& dim = dims[i];
    if (dim.empty()) continue;
    int start = Trees::getStartPosition(dim.front());
    if (start < lastAnnotation) {
      std::vector<List<AnnotationTree>> result;
      result.reserve(dims.size());
      for (size_t j = lastIndex + 1; j < dims.size(); j++) result.push_back(dims[j]);
      for (int j = 0; j <= lastIndex; j++) result.push_back(dims[j]);
      return result;
    }
    lastAnnotation = start;
    lastIndex = i;
  }
  return std::vector<List<AnnotationTree>>(dims.begin(), dims.end());
}

}  // namespace zd::DimensionHelpers
