/*
 * Turns front-end diagnostics into one exception, converting each in turn and using the line map
 * to derive line and column from its character offset.
 */
#include "java/FormatterExceptions.h"

#include "base/Errors.h"

namespace zd::FormatterExceptions {

FormatterException fromJavacDiagnostics(const std::vector<frontend::Diagnostic>& diagnostics,
                                        const frontend::LineMap& lineMap) {
  checkArgument(!diagnostics.empty(), "no diagnostics");
  std::vector<FormatterDiagnostic> converted;
  converted.reserve(diagnostics.size());
  for (const frontend::Diagnostic& d : diagnostics) converted.push_back(toFormatterDiagnostic(d, lineMap));
  return FormatterException(std::move(converted));
}

FormatterDiagnostic toFormatterDiagnostic(const frontend::Diagnostic& d, const frontend::LineMap& lineMap) {
  // A negative offset marks a diagnostic without a position, so it must return here, before the
  // line map is asked about it.
  if (d.pos < 0) return FormatterDiagnostic::withoutPosition(d.message);
  return FormatterDiagnostic::create(lineMap.getLineNumber(d.pos), lineMap.getExpandedColumnNumber(d.pos), d.message);
}

}  // namespace zd::FormatterExceptions
