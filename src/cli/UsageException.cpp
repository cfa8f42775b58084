/*
 * Assembles the complete usage text when the exception is constructed, so that what() already
 * holds everything Main::run prints. The fixed line tables are joined with an optional leading
 * message and the version line; the error flag kept beside the text then selects the exit status,
 * 2 for an error and 0 for help.
 */
#include "cli/UsageException.h"

#include <array>
#include <string_view>

namespace zd {

namespace {

// The empty first and last entries become the blank lines around this block. The array size must
// follow the number of entries: too small does not compile, too large adds empty views that print
// as extra blank lines.
constexpr std::array<std::string_view, 39> USAGE = {
    "",
    "Usage: zoruduzav [options] file(s)",
    "",
    "Options:",
    "  -i, -r, -replace, --replace",
    "    Send formatted output back to files, not stdout.",
    "  -",
    "    Format stdin -> stdout",
    "  --assume-filename, -assume-filename",
    "    File name to use for diagnostics when formatting standard input (default is <stdin>).",
    "  --fix-imports-only",
    "    Fix import order and remove any unused imports, but do no other formatting.",
    "  --skip-sorting-imports",
    "    Do not fix the import order. Unused imports will still be removed.",
    "  --skip-removing-unused-imports",
    "    Do not remove unused imports. Imports will still be sorted.",
    "  --skip-reflowing-long-strings",
    "    Do not reflow string literals that exceed the column limit.",
    "  --dry-run, -n",
    "    Prints the paths of the files whose contents would change if the formatter were run normally.",
    "  --set-exit-if-changed",
    "    Return exit code 1 if there are any formatting changes.",
    "  --lines, -lines, --line, -line",
    "    Line range(s) to format, e.g. the first 5 lines are 1:5 (1-based; default is all).",
    "  --character-ranges, -character-ranges, --character-range, -character-range",
    "    character range(s) to format, like 5:10 (0-based; default is all).",
    "  --offset, -offset",
    "    Character offset to format (0-based; default is all).",
    "  --length, -length",
    "    Character length to format.",
    "  --help, -help, -h",
    "    Print this usage statement.",
    "  --version, -version, -v",
    "    Print the version.",
    "  --output-replacements, -output-replacements",
    "    Outputs formatting replacements instead of the full formatted file.",
    "  @<filename>",
    "    Read options and filenames from file.",
    "",
};

// The last line must stay in step with Main::formatFiles, where a failure gives 2 even when
// --set-exit-if-changed would give 1.
constexpr std::array<std::string_view, 5> ADDITIONAL = {
    "If -i is given with -, the result is sent to stdout.",
    "The --lines, --offset, and --length flags may be given more than once.",
    "The --offset and --length flags must be given an equal number of times.",
    "If --lines, --offset, or --length are given, only one file (or -) may be given.",
    "The exit code is 2 if a file could not be read, parsed or written, whatever the options.",
};

constexpr std::array<std::string_view, 1> LINKS = {
    "https://github.com/zoruduzav/zoruduzav",
};

// Newlines go between the entries and one follows the last, so {"a", "b"} gives "a\nb\n" and the
// next block starts on a fresh line.
template <size_t N>
void appendLines(std::string& out, const std::array<std::string_view, N>& lines) {
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  out += '\n';
}

void appendLine(std::string& out, std::string_view line) {
  out += line;
  out += '\n';
}

}  // namespace

// A null message means none, and the text then opens with the blank line of USAGE. The final
// newline matters, since Main::run prints the text without adding one.
std::string UsageException::buildMessage(const std::string* message) {
  std::string out;
  if (message) appendLine(out, *message);
  appendLines(out, USAGE);
  appendLines(out, ADDITIONAL);
  out += '\n';
  appendLine(out, versionString());
  appendLines(out, LINKS);
  return out;
}

// Main::format throws this form for --help, which is why it is not marked as an error.
UsageException::UsageException() : Error(buildMessage(nullptr)), error_(false) {}

UsageException::UsageException(const std::string& message) : UsageException(message, true) {}

UsageException::UsageException(const std::string& message, bool error) : Error(buildMessage(&message)), error_(error) {}

// Returned without a newline, because both users, buildMessage and Main::format, end the line
// themselves. ZD_VERSION has to expand to something a std::string can append, such as a quoted
// literal.
std::string versionString() {
#ifdef ZD_VERSION
  return std::string("zoruduzav: Version ") + ZD_VERSION;
#else
  return "zoruduzav: Version null";
#endif
}

}  // namespace zd
