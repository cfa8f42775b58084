// Errors: the failure kinds of the platform the design names by kind
// (invalid argument, illegal state, absent value, verification, index,
// unsupported operation, no such element, unchecked I/O, linkage). Each is an
// exception carrying its exact message; only the command line catches them.
// The system's own input failures (FormatterException, FormattingError,
// UsageException) live with their subsystems.
#pragma once

#include <stdexcept>
#include <string>

#include "base/Text.h"

namespace zd {

// Base of every failure the system raises; kindName() is the name printed in
// front of the message in a failure report.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
  explicit Error(StringView message) : std::runtime_error(toUtf8(message)) {}
  virtual const char* kindName() const { return "Error"; }
};

#define ZD_DEFINE_ERROR(Name, Printed)                        \
  class Name : public Error {                                 \
   public:                                                    \
    using Error::Error;                                       \
    Name() : Error(std::string()) {}                          \
    const char* kindName() const override { return Printed; } \
  };

ZD_DEFINE_ERROR(IllegalArgumentError, "IllegalArgumentException")
ZD_DEFINE_ERROR(IllegalStateError, "IllegalStateException")
ZD_DEFINE_ERROR(NullValueError, "NullPointerException")
ZD_DEFINE_ERROR(VerifyError, "VerifyException")
ZD_DEFINE_ERROR(IndexError, "IndexOutOfBoundsException")
ZD_DEFINE_ERROR(UnsupportedOperationError, "UnsupportedOperationException")
ZD_DEFINE_ERROR(NoSuchElementError, "NoSuchElementException")
ZD_DEFINE_ERROR(UncheckedIOError, "UncheckedIOException")
ZD_DEFINE_ERROR(LinkageError, "LinkageError")
ZD_DEFINE_ERROR(InternalError, "InternalError")
ZD_DEFINE_ERROR(RuntimeError, "RuntimeException")

#undef ZD_DEFINE_ERROR

// Guava-style checks.
inline void checkArgument(bool ok, const char* message = "") {
  if (!ok) throw IllegalArgumentError(std::string(message));
}
inline void checkState(bool ok, const char* message = "") {
  if (!ok) throw IllegalStateError(std::string(message));
}
inline void verify(bool ok, const char* message = "") {
  if (!ok) throw VerifyError(std::string(message));
}

}  // namespace zd
