/*
 * Collects blank-line wishes and partial-format ranges by token index, and prints them with the
 * wishes in ascending index order, as the map is sorted.
 */
#include "java/InputMetadata.h"

namespace zd {

String InputMetadata::toString() const {
  String s = u"InputMetadata[blankLines={";
  bool first = true;
  for (const auto& [k, wanted] : blankLines_) {
    if (!first) s += u", ";
    first = false;
    s += toString16(k) + u"=" + wanted.toString();
  }
  s += u"}, partialFormatRanges=" + partialFormatRanges_.toString() + u"]";
  return s;
}

void InputMetadataBuilder::blankLine(int k, const BlankLineWanted& wanted) {
  auto it = blankLines_.find(k);
  if (it != blankLines_.end()) {
    // The merged wish has to be stored back explicitly, because emplace on an existing key would
    // drop the new one.
    it->second = it->second.merge(wanted);
  } else {
    blankLines_.emplace(k, wanted);
  }
}

void InputMetadataBuilder::markForPartialFormat(const Token& start, const Token& end) {
  partialFormatRanges_.add(Range::closed(start.startTok().getIndex(), end.endTok().getIndex()));
}

}  // namespace zd
