// FormatFileCallable: one unit of the command line's formatting work, one
// input text formatted the way the command line asks: import fix-up only,
// the whole text (then the import fix-up and string reflow), chosen ranges,
// or the replacements as JSON. It prints nothing; each call makes its own
// Formatter, so tasks on different threads share nothing mutable.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "base/RangeSet.h"
#include "base/Text.h"
#include "cli/CommandLineOptions.h"
#include "cli/InputStore.h"
#include "format/Formatter.h"
#include "java/JavaFormatterOptions.h"
#include "java/Replacement.h"

namespace zd {

class FormatFileCallable {
 public:
  struct Result {
    // The formatted text, or the replacement JSON: the text the passes
    // made, shared rather than copied out of the task (the input itself
    // when they left it as it was).
    std::shared_ptr<const String> output;
    // Whether the input changed: the output differs from the input, or, for
    // replacement output, applying the replacements changes the input.
    bool changed;
  };

  FormatFileCallable(const CommandLineOptions& options, String input, JavaFormatterOptions formatterOptions);
  // Over an input held as the UTF-8 bytes read, which readFileBytes has
  // checked; they are decoded, and dropped, when the task is called.
  FormatFileCallable(const CommandLineOptions& options, InputStore::Input utf8Input,
                     JavaFormatterOptions formatterOptions);

  // Throws FormatterException for bad input; other failures pass through.
  // Called again after it ran out of memory, it gives the same result.
  Result call();

  // Unused-import removal and import ordering as the options ask; the
  // removal takes its parse from parses when given. A text they leave as
  // it is comes back as itself.
  std::shared_ptr<const String> fixImports(const std::shared_ptr<const String>& text,
                                           ParseCache* parses = nullptr) const;
  // The passes of the whole-file task share one text while they change
  // nothing. An input that the formatter changed may be held as asciiInput_
  // instead of input_ when it returns.
  std::shared_ptr<const String> formatFile(const Formatter& formatter);
  std::vector<Replacement> replacements(const Formatter& formatter) const;
  bool wholeFile() const;
  RangeSet characterRanges(StringView text) const;

 private:
  const CommandLineOptions& options_;
  // The input until it is decoded into input_.
  InputStore::Input utf8Input_;
  bool decoded_;
  std::shared_ptr<const String> input_;
  // The input as one byte a unit, in place of input_ (then null), while
  // string reflow's layouts run: all that reads the input after the
  // formatter is the comparison with the output. Only an ASCII input.
  std::unique_ptr<char[]> asciiInput_;
  size_t asciiSize_ = 0;
  JavaFormatterOptions formatterOptions_;
};

}  // namespace zd
