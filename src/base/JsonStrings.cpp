/*
 * Writes the literal in one pass, unit by unit, behind whatever the caller's string already holds.
 */
#include "base/JsonStrings.h"

namespace zd {

void appendJsonString(String& out, StringView text) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  out += u'"';
  for (char16_t c : text) {
    switch (c) {
      // clang-format off
      case u'"': out += u"\\\""; break;
      case u'\\': out += u"\\\\"; break;
      case u'\b': out += u"\\b"; break;
      case u'\t': out += u"\\t"; break;
      case u'\n': out += u"\\n"; break;
      case u'\f': out += u"\\f"; break;
      case u'\r': out += u"\\r"; break;
      // clang-format on
      default:
        if (c < 0x20) {
          out += u"\\u00";
          // Two digits suffice below 0x20: for 0x1F, c >> 4 is 1 and c & 0xF is 15, which ends the
          // escape in 1F.
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += u'"';
}

}  // namespace zd
