/*
 * Builds the exception from a message, one diagnostic or several; the first two forms wrap their
 * argument in a one-element vector for the third.
 */
#include "base/FormatterException.h"

#include "base/Errors.h"

namespace zd {

namespace {

const std::vector<FormatterDiagnostic>& nonEmpty(const std::vector<FormatterDiagnostic>& diagnostics) {
  checkArgument(!diagnostics.empty(), "a FormatterException needs a diagnostic");
  return diagnostics;
}

}  // namespace

FormatterException::FormatterException(String message)
    : FormatterException(std::vector<FormatterDiagnostic>{FormatterDiagnostic::withoutPosition(std::move(message))}) {}

FormatterException::FormatterException(FormatterDiagnostic diagnostic)
    : FormatterException(std::vector<FormatterDiagnostic>{std::move(diagnostic)}) {}

// The emptiness check has to run inside this argument, before front() is called. Moving the vector
// into the first argument could empty it before the second reads it.
FormatterException::FormatterException(std::vector<FormatterDiagnostic> diagnostics)
    : DiagnosticsFailure(diagnostics, nonEmpty(diagnostics).front().toString()) {}

}  // namespace zd
