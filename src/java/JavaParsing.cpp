/*
 * Parses Java source for the formatter and turns its errors into one exception. Both entry points
 * use the same options and run the error check before they return, so a caller that gets a result
 * has no blocking diagnostic in it.
 */
#include "java/JavaParsing.h"

#include <cstring>

#include "java/FormatterExceptions.h"

namespace zd::JavaParsing {

bool errorDiagnostic(const frontend::Diagnostic& diagnostic) {
  return diagnostic.kind == frontend::Diagnostic::Kind::ERROR && diagnostic.code != kMissingReturnTypeCode;
}

namespace {

frontend::ParseOptions optionsOf(bool allowStringFolding) {
  frontend::ParseOptions options;
  options.allowStringFolding = allowStringFolding;
  options.keepDocComments = true;
  return options;
}

}  // namespace

frontend::ParseResult parseJcCompilationUnit(StringView text, bool allowStringFolding) {
  frontend::ParseResult result = frontend::parse(text, optionsOf(allowStringFolding));
  checkErrors(result);
  return result;
}

frontend::ParseResult parseJcCompilationUnit(std::shared_ptr<const String> text, bool allowStringFolding,
                                             frontend::ScannedText* scan) {
  frontend::ParseResult result = frontend::parse(std::move(text), optionsOf(allowStringFolding), scan);
  checkErrors(result);
  return result;
}

// Collects the blocking diagnostics before throwing, so one exception reports them together, with
// the line map of the same parse. With none, it returns normally.
void checkErrors(const frontend::ParseResult& result) {
  std::vector<frontend::Diagnostic> errors;
  for (const frontend::Diagnostic& d : result.getDiagnostics()) {
    if (errorDiagnostic(d)) errors.push_back(d);
  }
  if (!errors.empty()) throw FormatterExceptions::fromJavacDiagnostics(errors, result.getLineMap());
}

}  // namespace zd::JavaParsing
