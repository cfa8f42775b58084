/*
 * Turns raw arguments into checked options, or throws a UsageException. processArgs parses,
 * translates parse failures and passes the result to checkOptions, which only reads the options
 * and stops at the first bad combination.
 */
#include "cli/CommandLineChecks.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "cli/CommandLineOptionsParser.h"
#include "cli/UsageException.h"

namespace zd {

CommandLineOptions processArgs(const std::vector<std::string>& args, std::ostream& rawErr) {
  std::optional<CommandLineOptions> options;
  try {
    options = CommandLineOptionsParser::parse(args);
  } catch (const IllegalArgumentError& e) {
    throw UsageException(e.what());
  } catch (const Error& e) {
    // Unlike an argument error, this failure is also printed with its kind, and flushed before the
    // throw.
    rawErr << e.kindName() << ": " << e.what() << '\n';
    rawErr.flush();
    throw UsageException(e.what());
  }
  checkOptions(*options);
  // The move is spelled out because returning the optional's content by itself would copy it.
  return std::move(*options);
}

void checkOptions(const CommandLineOptions& options) {
  // Standard input counts as one input, so a selection is allowed with it alone.
  const size_t count = options.files().size() + (options.stdIn() ? 1 : 0);
  if (options.inPlace() && options.files().empty() && !options.stdIn()) {
    throw UsageException::nothingToDo("in-place formatting was requested but no files were provided");
  }
  // A count of zero fails here too, so a selection without input gets this message and not the
  // later one about no files.
  if (options.isSelection() && count != 1) {
    throw UsageException("partial formatting is only support for a single file");
  }
  // Equal sizes let the loop below use one index for both lists.
  if (options.offsets().size() != options.lengths().size()) {
    throw UsageException("-offsets and -lengths flags must be provided in matching pairs");
  }
  for (size_t i = 0; i < options.offsets().size(); ++i) {
    // A length of 0 formats one character.
    int offset = options.offsets()[i];
    int length = options.lengths()[i];
    // The sum is taken in 64 bits because it could overflow an int. Offset 2147483647 with length
    // 0 counts as length 1 and is refused, while 2147483646 with length 1 just passes.
    if (int64_t(offset) + std::max(length, 1) > INT_MAX) {
      throw UsageException("--offset " + std::to_string(offset) + " with --length " + std::to_string(length) +
                           " reaches past the largest character offset, " + std::to_string(INT_MAX));
    }
  }
  if (count == 0 && !options.version() && !options.help()) {
    throw UsageException::nothingToDo("no files were provided");
  }
  if (options.stdIn() && !options.files().empty()) {
    throw UsageException("cannot format from standard input and files simultaneously");
  }
  if (options.assumeFilename() && !options.stdIn()) {
    throw UsageException("--assume-filename is only supported when formatting standard input");
  }
  if (options.dryRun() && options.inPlace()) {
    throw UsageException("cannot use --dry-run and --replace at the same time");
  }
  if (options.outputReplacements() && options.inPlace()) {
    throw UsageException("cannot use --output-replacements and --replace at the same time");
  }
}

std::string unsupportedFlagWarning(const std::string& flag) {
  return "warning: flag \"" + flag +
         "\" is not supported, the style is always zoruduzav; remove it from the command line to get rid of this "
         "message";
}

}  // namespace zd
