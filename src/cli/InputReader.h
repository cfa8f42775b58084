// InputReader: reads one input of the command line (a file or standard
// input) whole and decodes it as UTF-8, strictly. Bytes that are not UTF-8
// are reported as a failure naming the input rather than replaced, so that a
// later rewrite of the file can never change bytes the user did not see
// changed. The failure keeps the input's name and the bare reason apart, so
// the driver can print them in its own line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Errors.h"
#include "base/Text.h"
#include "cli/FileSnapshot.h"
#include "cli/InputStore.h"

namespace zd {

class InputReadError : public UncheckedIOError {
 public:
  // what() is the reason alone, as an I/O failure's message.
  InputReadError(std::string name, std::string reason, bool file)
      : UncheckedIOError(reason), name_(std::move(name)), reason_(std::move(reason)), file_(file) {}

  const std::string& name() const { return name_; }
  const std::string& reason() const { return reason_; }
  // The line the driver prints: "Foo.java: could not read file: <reason>",
  // or for standard input "<stdin>: could not read input: <reason>".
  std::string line() const {
    return name_ + (file_ ? ": could not read file: " : ": could not read input: ") + reason_;
  }

 private:
  std::string name_;
  std::string reason_;
  bool file_;
};

// The name of standard input in messages when no file name is assumed.
inline constexpr const char* STDIN_NAME = "<stdin>";

// A file name as messages show it: a NUL character as "\0", since no file
// can have such a name and messages are C strings.
std::string shownName(std::string_view name);

// Reads the file at `path` (relative to the working directory) and checks
// that it is UTF-8 as readFileUtf8 does, without decoding it: file mode
// holds its waiting inputs so, half the size of their text, and decodes each
// when its task starts (decodeCheckedUtf8).
std::string readFileBytes(const std::string& path);

// The same, also recording in `snapshot` what the name named, for a later
// rewrite of the file; a file that changes while it is read is a failure.
std::string readFileBytes(const std::string& path, FileSnapshot& snapshot);

// The same two readings, into `store`: the bytes go from the system straight
// into the store's block. Throws InputReadError, or std::bad_alloc.
InputStore::Input readFileInto(InputStore& store, const std::string& path);
InputStore::Input readFileInto(InputStore& store, const std::string& path, FileSnapshot& snapshot);

// The text of bytes that readFileBytes or checkInputUtf8 accepted.
String decodeCheckedUtf8(std::string_view bytes);

// Throws InputReadError(name, reason, file) when the bytes are not
// well-formed UTF-8 or their text is longer than a position can count.
void checkInputUtf8(std::string_view bytes, const std::string& name, bool file);

// Reads the file at `path` (relative to the working directory) as UTF-8.
// Throws InputReadError naming the path (as shownName shows it) when it
// cannot be opened or read, holds a NUL character in its name, is not
// well-formed UTF-8, or is longer than the 2^31 - 1 UTF-16 units a position
// can count.
String readFileUtf8(const std::string& path);

// The same, also recording in `snapshot` what the name named, for a later
// rewrite of the file; a file that changes while it is read is a failure.
String readFileUtf8(const std::string& path, FileSnapshot& snapshot);

// Reads at most `maxBytes` bytes of the file at `path`, which must be
// well-formed UTF-8, and gives them undecoded; nullopt when the file holds
// more. Fails as readFileUtf8 does, before reading more than one byte beyond
// the bound (so a device without end, such as /dev/zero, is no problem).
std::optional<std::string> readFileBytesUtf8(const std::string& path, size_t maxBytes);

// Reads an open descriptor (standard input) to its end as UTF-8; `name` is
// the input's name in failures ("<stdin>" or the assumed file name). Bytes
// that are not UTF-8 throw InputReadError; a failing read (standard input is
// a directory, an I/O error) throws a plain UncheckedIOError whose message is
// "<name>: could not read input: <reason>", since that is no fault of the
// input's text but of the system.
String readDescriptorUtf8(int fd, const std::string& name);

// Decodes bytes already read; throws InputReadError(name, reason, file).
String decodeInputUtf8(std::string_view bytes, const std::string& name, bool file);

}  // namespace zd
