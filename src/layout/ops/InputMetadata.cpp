#include "layout/ops/InputMetadata.h"

namespace zd {

int32_t InputMetadata::hashCode() const {
  uint32_t map = 0;
  for (const auto& [k, wanted] : blankLines_) {
    map += static_cast<uint32_t>(k) ^ static_cast<uint32_t>(javaHashCode(wanted.toString()));
  }
  uint32_t set = 0;
  for (const Range& r : partialFormatRanges_.asRanges()) set = 31 * set + static_cast<uint32_t>(r.hash());
  return static_cast<int32_t>(31 * map + set);
}

String InputMetadata::toString() const {
  String s = u"InputMetadata[blankLines={";
  bool first = true;
  for (const auto& [k, wanted] : blankLines_) {
    if (!first) s += u", ";
    first = false;
    s += toString16(k) + u"=" + wanted.toString();
  }
  return s + u"}, partialFormatRanges=" + partialFormatRanges_.toString() + u"]";
}

void InputMetadataBuilder::blankLine(int k, const BlankLineWanted& wanted) {
  auto it = blankLines_.find(k);
  if (it == blankLines_.end()) {
    blankLines_.emplace(k, wanted);
  } else {
    it->second = it->second.merge(wanted);
  }
}

void InputMetadataBuilder::markForPartialFormat(const Token& start, const Token& end) {
  partialFormatRanges_.add(Range::closed(start.startTok().getIndex(), end.endTok().getIndex()));
}

}  // namespace zd
