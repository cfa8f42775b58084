/*
 * Pins the exact text a UsageException carries: an optional message line, then the whole usage
 * text, which ends with the version line. The same exception serves for help, for mistakes and for
 * having nothing to do, and error() tells these apart. A change to an option's description has to
 * be made in the expected text here too.
 */
#include <gtest/gtest.h>

#include "cli/UsageException.h"

namespace zd {
namespace {

// The usage text after the optional message line, exactly as printed.
const std::string USAGE_TEXT = std::string(R"(
Usage: zoruduzav [options] file(s)

Options:
  -i, -r, -replace, --replace
    Send formatted output back to files, not stdout.
  -
    Format stdin -> stdout
  --assume-filename, -assume-filename
    File name to use for diagnostics when formatting standard input (default is <stdin>).
  --fix-imports-only
    Fix import order and remove any unused imports, but do no other formatting.
  --skip-sorting-imports
    Do not fix the import order. Unused imports will still be removed.
  --skip-removing-unused-imports
    Do not remove unused imports. Imports will still be sorted.
  --skip-reflowing-long-strings
    Do not reflow string literals that exceed the column limit.
  --dry-run, -n
    Prints the paths of the files whose contents would change if the formatter were run normally.
  --set-exit-if-changed
    Return exit code 1 if there are any formatting changes.
  --lines, -lines, --line, -line
    Line range(s) to format, e.g. the first 5 lines are 1:5 (1-based; default is all).
  --character-ranges, -character-ranges, --character-range, -character-range
    character range(s) to format, like 5:10 (0-based; default is all).
  --offset, -offset
    Character offset to format (0-based; default is all).
  --length, -length
    Character length to format.
  --help, -help, -h
    Print this usage statement.
  --version, -version, -v
    Print the version.
  --output-replacements, -output-replacements
    Outputs formatting replacements instead of the full formatted file.
  @<filename>
    Read options and filenames from file.

If -i is given with -, the result is sent to stdout.
The --lines, --offset, and --length flags may be given more than once.
The --offset and --length flags must be given an equal number of times.
If --lines, --offset, or --length are given, only one file (or -) may be given.
The exit code is 2 if a file could not be read, parsed or written, whatever the options.

)") + "zoruduzav: Version " ZD_VERSION "\nhttps://github.com/zoruduzav/zoruduzav\n";

// ZD_VERSION is joined to the literal before it, so it has to be a string literal itself.
TEST(UsageExceptionTest, VersionLine) { EXPECT_EQ(versionString(), "zoruduzav: Version " ZD_VERSION); }

TEST(UsageExceptionTest, Texts) {
  // Without a message the text starts directly with the usage, and asking for it is no error.
  UsageException help;
  EXPECT_EQ(help.what(), USAGE_TEXT);
  EXPECT_FALSE(help.error());

  UsageException error("unexpected flag: -x");
  // The expected usage text begins with a newline, so an empty line separates the message from
  // "Usage:".
  EXPECT_EQ(error.what(), "unexpected flag: -x\n" + USAGE_TEXT);
  EXPECT_TRUE(error.error());

  // Same layout as an error, but error() stays false.
  UsageException nothing = UsageException::nothingToDo("no files were provided");
  EXPECT_EQ(nothing.what(), "no files were provided\n" + USAGE_TEXT);
  EXPECT_FALSE(nothing.error());

  // The second argument decides error() explicitly; with the message alone, as above, it is true.
  EXPECT_FALSE(UsageException("m", false).error());
  EXPECT_TRUE(UsageException("m", true).error());
}

}  // namespace
}  // namespace zd
