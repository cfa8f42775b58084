// Diagnostics: the front end's record of what went wrong while scanning and
// parsing one source text. Errors are collected in a Log instead of being
// thrown, each with the front end's code (such as
// "compiler.err.unclosed.str.lit"), its position as a raw UTF-16 offset and
// its English message, so that the formatter can decide what to report.
// As the front end does, a second error at a position that already has one
// is dropped.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "base/Text.h"

namespace zd::frontend {

struct Diagnostic {
  enum class Kind : unsigned char { ERROR, WARNING, NOTE };

  Kind kind;
  // The front end's key, e.g. "compiler.err.illegal.char".
  std::string code;
  // The preferred position (where the caret goes), and the span it covers;
  // all raw UTF-16 offsets into the source text.
  int pos;
  int startPos;
  int endPos;
  // The English message, e.g. "unclosed string literal".
  String message;
};

class Log {
 public:
  // Records an error at pos (span [pos, pos]) unless one is already there.
  void error(int pos, std::string code, String message) { error(pos, pos, pos, std::move(code), std::move(message)); }
  void error(int pos, int startPos, int endPos, std::string code, String message) {
    if (ignoring_) return;
    if (std::find(errorPositions_.begin(), errorPositions_.end(), pos) != errorPositions_.end()) return;
    errorPositions_.push_back(pos);
    diagnostics_.push_back(
        Diagnostic{Diagnostic::Kind::ERROR, std::move(code), pos, startPos, endPos, std::move(message)});
    ++errorCount_;
  }

  // Records nothing more: the rest of the text is given up, and what it
  // would report follows from that.
  void ignoreFurtherErrors() { ignoring_ = true; }

  const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }
  bool hasErrors() const { return errorCount_ > 0; }
  int errorCount() const { return errorCount_; }

 private:
  std::vector<Diagnostic> diagnostics_;
  std::vector<int> errorPositions_;
  int errorCount_ = 0;
  bool ignoring_ = false;
};

}  // namespace zd::frontend
