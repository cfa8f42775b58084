// FormatterException: the one failure type of bad input. It carries one or
// more diagnostics; its message is the text form of the first. Every caller
// of the formatter's entry points handles it.
//
// DiagnosticsFailure is the body it shares with the layout's FormattingError
// (a broken invariant of the op stream): a list of diagnostics and a message
// made from them. The two stay distinct types, as callers tell bad input
// from a broken invariant by the type they catch.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "base/FormatterDiagnostic.h"

namespace zd {

class DiagnosticsFailure : public std::exception {
 public:
  const std::vector<FormatterDiagnostic>& diagnostics() const { return diagnostics_; }
  const String& message() const { return message_; }
  const char* what() const noexcept override { return messageUtf8_.c_str(); }

 protected:
  DiagnosticsFailure(std::vector<FormatterDiagnostic> diagnostics, String message)
      : diagnostics_(std::move(diagnostics)), message_(std::move(message)), messageUtf8_(toUtf8(message_)) {}

 private:
  std::vector<FormatterDiagnostic> diagnostics_;
  String message_;
  std::string messageUtf8_;
};

class FormatterException : public DiagnosticsFailure {
 public:
  // One diagnostic without a position.
  explicit FormatterException(String message);
  explicit FormatterException(FormatterDiagnostic diagnostic);
  // The list must not be empty.
  explicit FormatterException(std::vector<FormatterDiagnostic> diagnostics);
};

}  // namespace zd
