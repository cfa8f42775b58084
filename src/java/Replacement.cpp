/*
 * Builds replacements from checked bounds, and derives their hash and printed form from the same
 * two fields that equality compares.
 */
#include "java/Replacement.h"

#include <functional>

#include "base/Errors.h"

namespace zd {

Replacement Replacement::create(int startPosition, int endPosition, String replaceWith) {
  // Passing both checks also leaves the end non-negative; the public constructor makes neither
  // check.
  checkArgument(startPosition >= 0, "startPosition must be non-negative");
  checkArgument(startPosition <= endPosition, "startPosition cannot be after endPosition");
  return Replacement(Range::closedOpen(startPosition, endPosition), std::move(replaceWith));
}

size_t Replacement::hash() const {
  size_t h = 1;
  h = 31 * h + replaceRange_.hash();
  h = 31 * h + std::hash<String>()(replacementString_);
  return h;
}

String Replacement::toString() const {
  return u"Replacement{replaceRange=" + replaceRange_.toString() + u", replacementString='" + replacementString_ +
         u"'}";
}

}  // namespace zd
