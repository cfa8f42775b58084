// FormatterException: the one failure type of bad input. It carries one or
// more diagnostics; its message is the text form of the first. Every caller
// of the formatter's entry points handles it.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "base/FormatterDiagnostic.h"

namespace zd {

class FormatterException : public std::exception {
 public:
  // One diagnostic without a position.
  explicit FormatterException(String message);
  explicit FormatterException(FormatterDiagnostic diagnostic);
  // The list must not be empty.
  explicit FormatterException(std::vector<FormatterDiagnostic> diagnostics);

  const std::vector<FormatterDiagnostic>& diagnostics() const { return diagnostics_; }
  const String& message() const { return message_; }
  const char* what() const noexcept override { return messageUtf8_.c_str(); }

 private:
  std::vector<FormatterDiagnostic> diagnostics_;
  String message_;
  std::string messageUtf8_;
};

}  // namespace zd
