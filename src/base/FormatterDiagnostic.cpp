/*
 * Checks positions on creation and builds the printed text, leaving out a negative line or column:
 * "3:5: error: x" with a position, "error: x" without.
 */
#include "base/FormatterDiagnostic.h"

#include "base/Errors.h"

namespace zd {

FormatterDiagnostic FormatterDiagnostic::create(int lineNumber, int column, String message) {
  checkArgument(lineNumber >= 0);
  checkArgument(column >= 0);
  return FormatterDiagnostic(lineNumber, column, std::move(message));
}

String FormatterDiagnostic::toString() const {
  String s;
  if (lineNumber_ >= 0) s += toString16(lineNumber_) + u":";
  if (column_ >= 0) s += toString16(column_) + u":";
  if (lineNumber_ >= 0 || column_ >= 0) s += u" ";
  s += u"error: ";
  s += message_;
  return s;
}

}  // namespace zd
