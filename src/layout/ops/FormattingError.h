// FormattingError: a broken invariant of the op stream (a generated token
// that does not match the input, ops left unclosed, a failure inside the
// translator). It carries diagnostics at the input position where the op
// stream lost step; its message is their texts, each followed by "\n".
#pragma once

#include <vector>

#include "base/FormatterException.h"

namespace zd {

class FormattingError : public DiagnosticsFailure {
 public:
  explicit FormattingError(std::vector<FormatterDiagnostic> diagnostics)
      : DiagnosticsFailure(diagnostics, joined(diagnostics)) {}
  explicit FormattingError(FormatterDiagnostic diagnostic)
      : FormattingError(std::vector<FormatterDiagnostic>{std::move(diagnostic)}) {}

 private:
  static String joined(const std::vector<FormatterDiagnostic>& diagnostics) {
    String message;
    for (size_t i = 0; i < diagnostics.size(); ++i) {
      if (i > 0) message += u"\n";
      message += diagnostics[i].toString();
    }
    return message + u"\n";
  }
};

}  // namespace zd
