/*
 * Joins the diagnostics' texts into one message, with line breaks between them and one at the end,
 * so an empty list gives just "\n".
 */
#include "layout/ops/FormattingError.h"

namespace zd {

FormattingError::FormattingError(std::vector<FormatterDiagnostic> diagnostics) : diagnostics_(std::move(diagnostics)) {
  for (size_t i = 0; i < diagnostics_.size(); ++i) {
    if (i > 0) message_ += u"\n";
    message_ += diagnostics_[i].toString();
  }
  message_ += u"\n";
  messageUtf8_ = toUtf8(message_);
}

FormattingError::FormattingError(FormatterDiagnostic diagnostic)
    : FormattingError(std::vector<FormatterDiagnostic>{std::move(diagnostic)}) {}

}  // namespace zd
