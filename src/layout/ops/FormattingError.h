// FormattingError: a broken invariant of the op stream (a generated token
// that does not match the input, ops left unclosed, a failure inside the
// translator). It carries diagnostics at the input position where the op
// stream lost step; its message is their texts, each followed by "\n".
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "base/FormatterDiagnostic.h"

namespace zd {

class FormattingError : public std::exception {
 public:
  explicit FormattingError(std::vector<FormatterDiagnostic> diagnostics);
  explicit FormattingError(FormatterDiagnostic diagnostic);

  const std::vector<FormatterDiagnostic>& diagnostics() const { return diagnostics_; }
  const String& message() const { return message_; }
  const char* what() const noexcept override { return messageUtf8_.c_str(); }

 private:
  std::vector<FormatterDiagnostic> diagnostics_;
  String message_;
  std::string messageUtf8_;
};

}  // namespace zd
