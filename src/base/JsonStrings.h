// JsonStrings: JSON string literals as the system writes them: the quotation
// mark and the reverse solidus escaped, \b \t \n \f \r for those controls,
// every other character below U+0020 as \u00XX in upper-case hex, all other
// characters (the solidus and non-ASCII ones included) as they are.
#pragma once

#include "base/Text.h"

namespace zd {

// Appends the text as a JSON string literal, quotes included.
void appendJsonString(String& out, StringView text);

inline String jsonEscapedString(StringView text) {
  String out;
  appendJsonString(out, text);
  return out;
}

}  // namespace zd
