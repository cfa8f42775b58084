// The parses of string reflow: the reflower's, with string folding off, and
// the verification's, with it on.
#include "java/JavaParsing.h"
#include "format/reflow/Reflower.h"
#include "format/reflow/StringWrapper.h"

namespace zd::StringWrapper {

platform::ParseResult parse(StringView text, bool allowStringFolding) {
  return JavaParsing::parseJcCompilationUnit(text, allowStringFolding);
}

ReflowEdits getReflowReplacements(int columnLimit, int indentWidth, StringView text, ParseCache* parses) {
  return Reflower(columnLimit, indentWidth, text, parses).getReflowReplacements();
}

}  // namespace zd::StringWrapper
