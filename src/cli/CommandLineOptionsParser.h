// CommandLineOptionsParser: turns the process arguments into one
// CommandLineOptions. Argument files ("@name"; "@@..." stands for a literal
// argument starting with "@") are expanded in place first, recursively, so
// they may hold options, values and file names alike. The parser only reads
// and records: it checks no combination of options and prints nothing.
// Failures are argument errors with the message the user sees, except an
// argument file that cannot be read, which is an unchecked I/O error.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandLineOptions.h"

namespace zd {

class CommandLineOptionsParser {
 public:
  // Argument files may name further argument files this deep at most.
  static constexpr int MAX_PARAMS_FILE_DEPTH = 64;
  // At most this many argument files are read for one command line.
  static constexpr int MAX_PARAMS_FILES = 10000;
  // The expanded command line holds at most this many arguments.
  static constexpr int MAX_EXPANDED_ARGUMENTS = 1000000;
  // At most this many bytes are read from argument files, one file alone or
  // all of them together (a file named again is read again), so that a
  // file without end or one named over and over cannot fill the memory.
  static constexpr size_t MAX_PARAMS_BYTES = size_t{64} << 20;

  static CommandLineOptions parse(const std::vector<std::string>& args);

  // The tokens of one argument file's text: double- or single-quoted texts
  // (quotes removed, anything but the closing quote kept, an unclosed quote
  // running to the end) and bare runs of characters that are neither white
  // space nor quotes. There is no escape character.
  static std::vector<std::string> splitParams(std::string_view text);

  // Java's Integer.parseInt for radix 10 over ASCII digits: an optional sign
  // and at least one digit, within the 32-bit range.
  static std::optional<int> parseJavaInt(std::string_view text);

 private:
  struct Expansion;
  static void expandParamsFiles(const std::vector<std::string>& args, Expansion& expansion);
  static std::vector<std::string> getParamsFromFile(const std::string& name, Expansion& expansion);
};

}  // namespace zd
