// Helpers of the parser's tests: the diagnostic-case files, the text form of
// a parse's errors, and access to a JDK for the comparisons that need one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/parse/JavaParser.h"

namespace zd::frontend {

struct DiagnosticCase {
  std::string input;                  // UTF-8
  std::vector<std::string> expected;  // "code line:column message"
};

DiagnosticCase readDiagnosticCase(const std::string& path);

// The paths of the diagnostic cases (tests/frontend/parse/diagnostics), in
// path order.
std::vector<std::string> diagnosticCaseFiles();

// A test name for a case path: its stem, with every character that is not a
// letter or digit written "_".
std::string caseTestName(const std::string& path);

// The error diagnostics of a parse as "code line:column message", a line
// break in a message written "\n".
std::vector<std::string> formatErrors(const ParseResult& result);

// The JDK to compare with (its home directory), or nothing when there is
// none; tests that need it skip.
std::optional<std::string> findJdk();

// Runs a shell command, returning its standard output; nothing when it
// fails.
std::optional<std::string> runCommand(const std::string& command);

}  // namespace zd::frontend
