// CommandLineChecks: the argument half of the command driver. processArgs
// parses the arguments and checks which combinations make sense, turning
// every failure into a UsageException; the driver then answers the version
// and help options, prints one warning per ignored style flag and formats.
//
// The checks, in order (the first that fails is reported):
//   1. -i without files and without "-": nothing to do (status 0). "-i -"
//      passes: standard input is formatted to standard output, as the usage
//      text says.
//   2. lines, offsets or lengths with other than one input: error.
//   3. unequal numbers of offsets and lengths: error.
//   4. an offset whose range would end past the largest int offset: error.
//   5. no input at all, unless version or help is asked for: nothing to do.
//   6. "-" together with files: error.
//   7. --assume-filename without "-": error.
//   8. --dry-run together with -i: error.
//   9. --output-replacements together with -i: error, since the replacements
//      are no source text to write back; it is checked last so that "-i"
//      alone still says there is nothing to do.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/CommandLineOptions.h"

namespace zd {

// Parses and checks the arguments; throws UsageException on any failure. An
// argument file that cannot be read is first reported on `rawErr` (the
// failure's kind and message), straight away rather than through the
// driver's buffered writer.
CommandLineOptions processArgs(const std::vector<std::string>& args, std::ostream& rawErr);

// The checks above alone; throws UsageException for the first that fails.
void checkOptions(const CommandLineOptions& options);

// The warning line (without its line end) for a style flag that is accepted
// but ignored, such as "--aosp".
std::string unsupportedFlagWarning(const std::string& flag);

}  // namespace zd
