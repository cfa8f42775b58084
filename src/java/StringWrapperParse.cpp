// The parses of string reflow: the reflower's, with string folding off, and
// the verification's, with it on.
#include "java/FormatterException.h"
#include "java/Reflower.h"
#include "java/StringWrapper.h"

namespace zd::StringWrapper {

namespace {

// A method declaration without a return type still formats.
bool isReportedError(const platform::Diagnostic& d) {
  return d.kind == platform::Diagnostic::Kind::ERROR && d.code != "compiler.err.invalid.meth.decl.ret.type.req";
}

}  // namespace

platform::ParseResult parse(StringView text, bool allowStringFolding) {
  platform::ParseOptions options;
  options.allowStringFolding = allowStringFolding;
  platform::ParseResult result = platform::parse(text, options);
  std::vector<FormatterDiagnostic> errors;
  for (const platform::Diagnostic& d : result.getDiagnostics()) {
    if (!isReportedError(d)) continue;
    int line = result.getLineNumber(d);
    int column = result.getColumnNumber(d);
    errors.push_back(line >= 0 && column >= 0 ? FormatterDiagnostic::create(line, column, d.message)
                                              : FormatterDiagnostic::withoutPosition(d.message));
  }
  if (!errors.empty()) throw FormatterException(std::move(errors));
  return result;
}

ReflowEdits getReflowReplacements(int columnLimit, int indentWidth, StringView text) {
  return Reflower(columnLimit, indentWidth, text).getReflowReplacements();
}

}  // namespace zd::StringWrapper
