// Formatter: the in-process entry point of formatting. Given a source text
// and the character ranges to format, it produces the replacements that turn
// the text into its formatted form, or the formatted text itself. Each call
// tokenizes, orders modifiers, parses, translates the tree into ops, lays
// the document out (again while line comments would wrap) and writes the
// output; nothing survives from one call to the next but the options.
#pragma once

#include <string>
#include <vector>

#include "core/Range.h"
#include "core/RangeSet.h"
#include "core/Text.h"
#include "java/JavaFormatterOptions.h"
#include "java/Replacement.h"

namespace zd {

class Formatter {
 public:
  explicit Formatter(JavaFormatterOptions options = JavaFormatterOptions::defaultOptions());

  const JavaFormatterOptions& options() const { return options_; }

  // The whole text formatted.
  String formatSource(const String& input) const;
  // The text with the given closed-open character ranges formatted.
  String formatSource(const String& input, const std::vector<Range>& characterRanges) const;

  // The replacements that format the given closed-open character ranges.
  // Throws FormatterException for bad input.
  std::vector<Replacement> getFormatReplacements(const String& input, const std::vector<Range>& characterRanges) const;

  // Formatting followed by string reflow of the given ranges.
  std::vector<Replacement> getFormatAndReflowReplacements(const String& input, const RangeSet& characterRanges) const;

 private:
  JavaFormatterOptions options_;
};

}  // namespace zd
