/*
 * Reads diagnostic cases from disk, renders a parse's errors as text, and finds a JDK and runs
 * shell commands for the tests that compare with it. A case's expected lines and formatErrors
 * share one layout, code line:column message, so a change to one has to be made to the other.
 */
#include "frontend/parse/ParserTestSupport.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CaseFile.h"
#include "JdkSample.h"

namespace zd::frontend {

DiagnosticCase readDiagnosticCase(const std::string& path) {
  cases::CaseFile file = cases::readCaseFile(path);
  file.expectSettings({});
  DiagnosticCase c;
  for (const std::string& line : file.inputLines) c.input += line + "\n";
  for (const std::string& line : file.expectedLines) {
    // Blank lines are dropped, so a case that expects no errors yields an empty vector.
    if (!line.empty()) c.expected.push_back(line);
  }
  return c;
}

std::vector<std::string> diagnosticCaseFiles() {
  std::vector<std::string> files;
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(ZD_TEST_DATA_DIR) + "/frontend/parse/diagnostics")) {
    if (e.path().extension() == ".case") files.push_back(e.path().string());
  }
  // Directory iteration has no specified order; sorting keeps the cases in the same order on each
  // run.
  std::sort(files.begin(), files.end());
  return files;
}

std::string caseTestName(const std::string& path) {
  return cases::testName(std::filesystem::path(path).stem().string());
}

std::vector<std::string> formatErrors(const ParseResult& result) {
  std::vector<std::string> lines;
  for (const Diagnostic& d : result.getDiagnostics()) {
    if (d.kind != Diagnostic::Kind::ERROR) continue;
    std::string message;
    for (char c : toUtf8(d.message)) {
      // Escaping keeps one diagnostic on one line. Testing single bytes is enough, because no
      // multi-byte UTF-8 sequence contains the byte of a line break.
      if (c == '\n') {
        message += "\\n";
      } else {
        message += c;
      }
    }
    lines.push_back(d.code + " " + std::to_string(result.getLineNumber(d)) + ":" +
                    std::to_string(result.getColumnNumber(d)) + " " + message);
  }
  return lines;
}

std::optional<std::string> findJdk() {
  std::filesystem::path jdk = testsupport::findJdk();
  if (jdk.empty()) return std::nullopt;
  return jdk.string();
}

std::optional<std::string> runCommand(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  std::array<char, 1 << 16> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  int status = pclose(pipe);
  // A program the shell cannot find also ends here, with a nonzero status, and output read so far
  // is discarded.
  if (status != 0) return std::nullopt;
  return out;
}

}  // namespace zd::frontend
