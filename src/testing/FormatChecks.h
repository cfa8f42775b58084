// FormatChecks: what must hold when any text goes through the formatting
// entry points, checked over one input. The fuzz target runs it on mutated
// sources and the regression test on the inputs the fuzzer once broke.
//
// Every entry point either succeeds or throws FormatterException, the latter
// only for input that does not parse; any other failure is a fault. A success must be the same program: when the input
// parses, the result parses, its printed tree with string constants folded
// equals the input's (imports aside) and its imports are a subset of the
// input's. The entry points run are the command line's whole-file pipeline
// (formatting, import fix-up, string reflow), replacements for character
// ranges derived from the input (with and without reflow; without, they
// must also be those of the whole document laid out), the command
// line's --lines and its replacement output, the two import rewrites on the
// raw text, and string reflow on the raw text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zd::fuzz {

// 64-bit FNV-1a of the bytes. What a check picks (ranges to format, edits
// to make) follows from an input's bytes alone, so that a failing input
// fails again when it is run again.
uint64_t hashBytes(std::string_view bytes);

struct CheckFailure {
  std::string entryPoint;  // which entry point broke the rule
  std::string what;        // what went wrong
};

// The failures for one input, given as UTF-8 bytes (other bytes are no
// Java text and check nothing).
std::vector<CheckFailure> checkInput(std::string_view bytes);

// The failures of the javadoc formatter over the first documentation
// comment of the input (or the whole input made into one): it never fails,
// and its result is one documentation comment, "/**" to "*/".
std::vector<CheckFailure> checkJavadoc(std::string_view bytes);

}  // namespace zd::fuzz
