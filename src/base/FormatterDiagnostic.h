// FormatterDiagnostic: one problem of the input (a 1-based line, a column
// and a message), and its fixed text form "line:column: error: message",
// which is what the command line prints after the file name.
#pragma once

#include <string>

#include "base/Text.h"

namespace zd {

class FormatterDiagnostic {
 public:
  // Fails with an argument error (no message) when lineNumber or column is
  // negative.
  static FormatterDiagnostic create(int lineNumber, int column, String message);
  // A diagnostic without a position (line and column -1).
  static FormatterDiagnostic withoutPosition(String message) { return FormatterDiagnostic(-1, -1, std::move(message)); }

  int line() const { return lineNumber_; }
  int column() const { return column_; }
  const String& message() const { return message_; }

  String toString() const;

  friend bool operator==(const FormatterDiagnostic&, const FormatterDiagnostic&) = default;

 private:
  FormatterDiagnostic(int lineNumber, int column, String message)
      : lineNumber_(lineNumber), column_(column), message_(std::move(message)) {}

  int lineNumber_;
  int column_;
  String message_;
};

}  // namespace zd
