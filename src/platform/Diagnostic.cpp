/*
 * Turns diagnostics and their kinds into plain text.
 */
#include "platform/Diagnostic.h"

namespace zd::platform {

std::string_view diagnosticKindName(Diagnostic::Kind kind) {
  switch (kind) {
    case Diagnostic::Kind::ERROR: return "ERROR";
    case Diagnostic::Kind::WARNING: return "WARNING";
    case Diagnostic::Kind::MANDATORY_WARNING: return "MANDATORY_WARNING";
    case Diagnostic::Kind::NOTE: return "NOTE";
    case Diagnostic::Kind::OTHER: return "OTHER";
  }
  // Reached only by a value outside the enumerators, as each one returns above.
  return "";
}

std::string Diagnostic::toString() const {
  // Without a position the text starts with "-1:-1: ".
  return std::to_string(lineNumber_) + ":" + std::to_string(columnNumber_) + ": " + code_ + ": " + toUtf8(message_);
}

}  // namespace zd::platform
