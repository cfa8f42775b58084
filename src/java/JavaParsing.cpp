#include "java/JavaParsing.h"

#include <cstring>

#include "java/FormatterExceptions.h"

namespace zd::JavaParsing {

bool errorDiagnostic(const platform::Diagnostic& diagnostic) {
  return diagnostic.kind == platform::Diagnostic::Kind::ERROR && diagnostic.code != kMissingReturnTypeCode;
}

platform::ParseResult parseJcCompilationUnit(StringView text, bool allowStringFolding) {
  platform::ParseOptions options;
  options.allowStringFolding = allowStringFolding;
  options.keepDocComments = true;
  platform::ParseResult result = platform::parse(text, options);
  checkErrors(result);
  return result;
}

void checkErrors(const platform::ParseResult& result) {
  std::vector<platform::Diagnostic> errors;
  for (const platform::Diagnostic& d : result.getDiagnostics()) {
    if (errorDiagnostic(d)) errors.push_back(d);
  }
  if (!errors.empty()) throw FormatterExceptions::fromJavacDiagnostics(errors, result.getLineMap());
}

}  // namespace zd::JavaParsing
