// Main: the executable's entry and command driver. It parses and checks the
// arguments, answers --version and --help, warns about ignored style flags,
// and formats standard input (on one thread) or the named files (read on
// the calling thread, formatted on a pool of up to 20 workers, their results
// handled in command-line order). Messages go to the error writer, results
// to the output writer; both are buffered and flushed once at the end, the
// error writer first. Nothing below it prints or ends the process.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "core/Text.h"
#include "java/CommandLineOptions.h"
#include "java/JavaFormatterOptions.h"

namespace zd {

// A buffered UTF-8 text writer; flushes only when asked or when its buffer
// is large.
class Utf8Writer {
 public:
  explicit Utf8Writer(std::ostream& out) : out_(out) {}
  void print(StringView text) { append(toUtf8(text)); }
  void print(std::string_view bytes) { append(bytes); }
  void println(StringView text) {
    print(text);
    append("\n");
  }
  void println(std::string_view bytes) {
    append(bytes);
    append("\n");
  }
  void flush();

 private:
  void append(std::string_view bytes);
  std::ostream& out_;
  std::string buffer_;
};

class Main {
 public:
  Main(std::ostream& out, std::ostream& err, std::istream& in) : outWriter_(out), errWriter_(err), in_(in), rawErr_(err) {}

  // Runs one command and returns the exit status (0, 1 or 2); usage errors
  // are printed and turned into their status here. Both writers are flushed
  // before it returns or fails.
  int run(const std::vector<std::string>& args);

  // The process entry: runs the command and returns the status to exit with;
  // an unexpected failure is reported and gives 1.
  static int main(int argc, char** argv);

  // Throws UsageException for bad arguments and for help.
  int format(const std::vector<std::string>& args);
  int formatStdin(const CommandLineOptions& options, const JavaFormatterOptions& formatterOptions);
  int formatFiles(const CommandLineOptions& options, const JavaFormatterOptions& formatterOptions);

 private:
  Utf8Writer outWriter_;
  Utf8Writer errWriter_;
  std::istream& in_;
  std::ostream& rawErr_;
};

// The text form of a path: repeated '/' collapsed, a trailing '/' dropped.
std::string pathText(const std::string& name);

// The report of an unexpected failure: its kind and message.
std::string failureReport(const std::exception& failure);

}  // namespace zd
