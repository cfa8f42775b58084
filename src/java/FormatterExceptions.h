// FormatterExceptions: the front end's error diagnostics as a
// FormatterException carrying one FormatterDiagnostic each (1-based line,
// the column as the front end prints it, the English message).
#pragma once

#include <vector>

#include "base/FormatterDiagnostic.h"
#include "base/FormatterException.h"
#include "frontend/lex/Diagnostics.h"
#include "frontend/lex/LineMap.h"

namespace zd::FormatterExceptions {

// The exception (returned, not thrown) for the given diagnostics, in their
// order; there must be at least one.
FormatterException fromJavacDiagnostics(const std::vector<frontend::Diagnostic>& diagnostics,
                                        const frontend::LineMap& lineMap);

// One diagnostic. A diagnostic without a position becomes one without line
// and column rather than a failure.
FormatterDiagnostic toFormatterDiagnostic(const frontend::Diagnostic& diagnostic, const frontend::LineMap& lineMap);

}  // namespace zd::FormatterExceptions
