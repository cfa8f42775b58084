// UsageException: the command line's one failure that carries the usage
// text. Its message is the complete text to print (an optional first line,
// the usage text, the version line and the project's address), already ending
// in a line break; its error flag chooses exit status 2 (a usage error) or 0
// (help was asked for, or there is nothing to do).
#pragma once

#include <string>

#include "base/Errors.h"

namespace zd {

class UsageException : public Error {
 public:
  // The usage text alone, not an error: the help option.
  UsageException();
  // A usage error headed by the message.
  explicit UsageException(const std::string& message);
  UsageException(const std::string& message, bool error);

  // Nothing to do: the message heads the usage text, and the exit status is 0.
  static UsageException nothingToDo(const std::string& message) { return UsageException(message, false); }

  bool error() const { return error_; }
  const char* kindName() const override { return "UsageException"; }

  // The message (when given) on its own line, the usage lines, the further
  // notes, an empty line, the version line and the project's address.
  static std::string buildMessage(const std::string* message);

 private:
  bool error_;
};

// "zoruduzav: Version " and the release version of the build.
std::string versionString();

}  // namespace zd
