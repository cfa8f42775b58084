// Main: the executable's entry and command driver. It parses and checks the
// arguments, answers --version and --help, warns about ignored style flags,
// and formats standard input or the named files (read on the calling thread,
// formatted on a pool of up to 20 workers, their results handled in
// command-line order). Messages go to the error writer, results to the
// output writer; both are buffered and flushed once at the end, the error
// writer first. Nothing below it prints or ends the process.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Text.h"
#include "cli/CommandLineOptions.h"
#include "cli/Utf8Writer.h"
#include "java/JavaFormatterOptions.h"

namespace zd {

class Main {
 public:
  // Over the process's standard output, standard error and standard input.
  Main() : outWriter_(1), errWriter_(2), inFd_(0) {}

  // Runs one command and returns the exit status (0, 1 or 2); usage errors
  // are printed and turned into their status here. Both writers are flushed
  // before it returns or fails; output that could not be written gives 2.
  int run(const std::vector<std::string>& args);

  // The process entry: runs the command and returns the status to exit with;
  // an unexpected failure is reported and gives 1.
  static int main(int argc, char** argv);

  // Throws UsageException for bad arguments and for help.
  int format(const std::vector<std::string>& args);
  int formatStdin(const CommandLineOptions& options, const JavaFormatterOptions& formatterOptions);
  int formatFiles(const CommandLineOptions& options, const JavaFormatterOptions& formatterOptions);

 private:
  void flush();

  Utf8Writer outWriter_;
  Utf8Writer errWriter_;
  int inFd_;
};

// The text form of a path: repeated '/' collapsed, a trailing '/' dropped.
std::string pathText(const std::string& name);

// The report of an unexpected failure: its kind and message.
std::string failureReport(const std::exception& failure);

}  // namespace zd
