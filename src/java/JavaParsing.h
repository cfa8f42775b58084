// JavaParsing: the formatting pipeline's use of the front end's parser:
// parse a text (string folding on or off, preview features on, documentation
// comments and end positions kept) and turn its error diagnostics, less the
// tolerated missing return type, into a FormatterException.
#pragma once

#include "frontend/parse/JavaParser.h"

namespace zd::JavaParsing {

// The tolerated error: a method declaration without a return type.
inline constexpr const char* kMissingReturnTypeCode = "compiler.err.invalid.meth.decl.ret.type.req";

// Whether a diagnostic stops formatting: an error other than the tolerated
// one.
bool errorDiagnostic(const frontend::Diagnostic& diagnostic);

// Parses the text; throws FormatterException with every error diagnostic
// (in report order) when there are any.
frontend::ParseResult parseJcCompilationUnit(StringView text, bool allowStringFolding);
// The same over a shared text, which the parse keeps instead of a copy,
// walking `scan` when it is a scan of that text.
frontend::ParseResult parseJcCompilationUnit(std::shared_ptr<const String> text, bool allowStringFolding,
                                             frontend::ScannedText* scan);
// The check parseJcCompilationUnit makes of its parse.
void checkErrors(const frontend::ParseResult& result);

}  // namespace zd::JavaParsing
