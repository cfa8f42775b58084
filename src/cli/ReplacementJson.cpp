/*
 * Concatenates the JSON text directly in one UTF-16 string, keeping the vector's order without
 * sorting or merging; an empty vector gives "[]".
 */
#include "cli/ReplacementJson.h"

#include "base/JsonStrings.h"

namespace zd {

namespace {

// The quotes are part of the result, so the caller appends it as a finished JSON value. Anything
// but CLOSED comes out as OPEN.
String boundType(BoundType type) { return type == BoundType::CLOSED ? u"\"CLOSED\"" : u"\"OPEN\""; }

}  // namespace

String writeFormatReplacements(const std::vector<Replacement>& replacements) {
  String out = u"[";
  for (size_t i = 0; i < replacements.size(); ++i) {
    const Replacement& r = replacements[i];
    const Range& range = r.getReplaceRange();
    if (i > 0) out += u',';
    out += u"{\"replaceRange\":{\"lowerEndpoint\":";
    out += toString16(range.lowerEndpoint());
    out += u",\"lowerBoundType\":";
    out += boundType(range.lowerBoundType());
    out += u",\"upperEndpoint\":";
    out += toString16(range.upperEndpoint());
    out += u",\"upperBoundType\":";
    out += boundType(range.upperBoundType());
    out += u"},\"replacementString\":";
    appendJsonString(out, r.getReplacementString());
    out += u'}';
  }
  out += u']';
  return out;
}

}  // namespace zd
