/*
 * Writes replacements as one compact JSON array in the order given, with no spaces or line breaks
 * between its parts. Each object holds the range's endpoints and bound types, then the replacement
 * text, the only part that needs escaping.
 */
#include "java/ReplacementJson.h"

namespace zd {

namespace {

void appendJsonString(String& out, StringView text) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  out += u'"';
  for (char16_t c : text) {
    switch (c) {
      case u'"': out += u"\\\""; break;
      case u'\\': out += u"\\\\"; break;
      case u'\b': out += u"\\b"; break;
      case u'\t': out += u"\\t"; break;
      case u'\n': out += u"\\n"; break;
      case u'\f': out += u"\\f"; break;
      case u'\r': out += u"\\r"; break;
      default:
        // Other control characters take a four-digit escape: 0x1F splits into 1 and 15, giving
        // 001F after the backslash and u.
        if (c < 0x20) {
          out += u"\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          // Everything else, non-ASCII units and surrogate halves included, is copied unchanged.
          out += c;
        }
    }
  }
  out += u'"';
}

String boundType(BoundType type) { return type == BoundType::CLOSED ? u"\"CLOSED\"" : u"\"OPEN\""; }

}  // namespace

String writeFormatReplacements(const std::vector<Replacement>& replacements) {
  String out = u"[";
  for (size_t i = 0; i < replacements.size(); ++i) {
    const Replacement& r = replacements[i];
    const Range& range = r.getReplaceRange();
    // The comma goes before each element but the first, so an empty list gives "[]".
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
