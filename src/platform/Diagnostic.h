// Diagnostic: one message of the scanner or the parser, as the front end
// reports it: kind, code (such as "compiler.err.expected"), positions, the
// 1-based line, the column as diagnostics count it (tabs expanded to the next
// multiple of 8, 1-based) and the English message. Line and column are -1
// for a diagnostic without a position.
#pragma once

#include <string>

#include "core/Text.h"

namespace zd::platform {

class Diagnostic {
 public:
  enum class Kind { ERROR, WARNING, MANDATORY_WARNING, NOTE, OTHER };

  Diagnostic(Kind kind, std::string code, int position, int lineNumber, int columnNumber, String message)
      : kind_(kind),
        code_(std::move(code)),
        position_(position),
        lineNumber_(lineNumber),
        columnNumber_(columnNumber),
        message_(std::move(message)) {}

  Kind getKind() const { return kind_; }
  const std::string& getCode() const { return code_; }
  // The offset the diagnostic points at, -1 when it has none.
  int getPosition() const { return position_; }
  int getLineNumber() const { return lineNumber_; }
  int getColumnNumber() const { return columnNumber_; }
  // The English message.
  const String& getMessage() const { return message_; }

  // "line:column: code: message", for debugging and test failures.
  std::string toString() const;

 private:
  Kind kind_;
  std::string code_;
  int position_;
  int lineNumber_;
  int columnNumber_;
  String message_;
};

std::string_view diagnosticKindName(Diagnostic::Kind kind);

}  // namespace zd::platform
