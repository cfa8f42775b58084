// Visits whose translation is not written yet. Each fails with an internal
// error naming what it would have translated; scan() reports it as a
// FormattingError at the current input position. An entry goes away when
// its real body is written in the file of its area.
#include <string>

#include "core/Errors.h"
#include "java/JavaInputAstVisitor.h"
#include "java/java14/Java14InputAstVisitor.h"
#include "java/java21/Java21InputAstVisitor.h"

namespace zd {

using namespace platform;

namespace {

[[noreturn]] void pending(std::string_view what) {
  throw IllegalStateError("not yet translated: " + std::string(what));
}

}  // namespace

// ---------------------------------------------------------------------------

}  // namespace zd
