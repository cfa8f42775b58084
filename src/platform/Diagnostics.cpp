/*
 * Collects errors, dropping repeats at an already recorded position.
 */
#include "platform/Diagnostics.h"

#include <algorithm>

namespace zd::platform {

void Log::error(int pos, int startPos, int endPos, std::string code, String message) {
  // An ignored error leaves its position unrecorded, so a later one there can still get through.
  if (ignoring_) return;
  if (std::find(errorPositions_.begin(), errorPositions_.end(), pos) != errorPositions_.end()) return;
  errorPositions_.push_back(pos);
  diagnostics_.push_back(Diagnostic{Diagnostic::Kind::ERROR, std::move(code), pos, startPos, endPos, std::move(message)});
  ++errorCount_;
}

}  // namespace zd::platform
