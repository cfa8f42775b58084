#include "base/FormatterException.h"

#include "base/Errors.h"

namespace zd {

FormatterException::FormatterException(String message)
    : FormatterException(std::vector<FormatterDiagnostic>{FormatterDiagnostic::withoutPosition(std::move(message))}) {}

FormatterException::FormatterException(FormatterDiagnostic diagnostic)
    : FormatterException(std::vector<FormatterDiagnostic>{std::move(diagnostic)}) {}

FormatterException::FormatterException(std::vector<FormatterDiagnostic> diagnostics)
    : diagnostics_(std::move(diagnostics)) {
  checkArgument(!diagnostics_.empty(), "a FormatterException needs a diagnostic");
  message_ = diagnostics_.front().toString();
  messageUtf8_ = toUtf8(message_);
}

}  // namespace zd
