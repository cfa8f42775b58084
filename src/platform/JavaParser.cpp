/*
 * Copies the source into an arena and pairs the compilation unit over that copy with a line map;
 * the returned ParseResult takes over the arena and the map.
 */
#include "platform/JavaParser.h"

namespace zd::platform {

bool ParseResult::hasErrors() const {
  for (const Diagnostic& d : diagnostics_) {
    if (d.kind == Diagnostic::Kind::ERROR) return true;
  }
  return false;
}

ParseResult parse(StringView source, const ParseOptions&) {
  auto arena = std::make_unique<Arena>();
  auto* unit = arena->make<CompilationUnitTree>();
  // The unit must not point into the caller's buffer.
  unit->source = arena->copy(source);
  unit->startPos = 0;
  unit->endPos = static_cast<int>(source.size());
  unit->pos = 0;
  auto lineMap = std::make_unique<LineMap>(unit->source);
  unit->lineMap = lineMap.get();
  return ParseResult(std::move(arena), std::move(lineMap), unit, {});
}

}  // namespace zd::platform
