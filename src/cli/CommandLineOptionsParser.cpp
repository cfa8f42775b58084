/*
 * Turns a command line into recorded options in two passes. First expandParamsFiles replaces each
 * @name argument by the tokens of that file, which getParamsFromFile reads and splitParams cuts,
 * while one Expansion carries the result and the running limits through the recursion. Then parse
 * walks the flat list with an ArgIterator, looks each flag up in OPTIONS and hands its value to
 * the builder. The value helpers move the same iterator, so a value taken from the next argument
 * is not seen again as a flag.
 */
#include "cli/CommandLineOptionsParser.h"

#include <algorithm>
#include <cstdint>

#include "base/Chars.h"
#include "base/Errors.h"
#include "cli/InputReader.h"

namespace zd {

namespace {

// A new value needs both a row in OPTIONS and a case in parse: the switch there has no default, so
// a value without a case would be accepted and have no effect.
enum class Option {
  IN_PLACE,
  LINES,
  CHARACTER_RANGES,
  OFFSET,
  LENGTH,
  UNSUPPORTED_STYLE,
  VERSION,
  HELP,
  FIX_IMPORTS_ONLY,
  SKIP_SORTING_IMPORTS,
  SKIP_REMOVING_UNUSED_IMPORTS,
  SKIP_REFLOWING_LONG_STRINGS,
  STDIN,
  DRY_RUN,
  SET_EXIT_IF_CHANGED,
  ASSUME_FILENAME,
  OUTPUT_REPLACEMENTS,
};

struct OptionName {
  std::string_view name;
  Option option;
};

// Every accepted spelling; names are matched exactly and case-sensitively.
constexpr OptionName OPTIONS[] = {
    {"-i", Option::IN_PLACE},
    {"-r", Option::IN_PLACE},
    {"-replace", Option::IN_PLACE},
    {"--replace", Option::IN_PLACE},
    {"--lines", Option::LINES},
    {"-lines", Option::LINES},
    {"--line", Option::LINES},
    {"-line", Option::LINES},
    {"--character-ranges", Option::CHARACTER_RANGES},
    {"-character-ranges", Option::CHARACTER_RANGES},
    {"--character-range", Option::CHARACTER_RANGES},
    {"-character-range", Option::CHARACTER_RANGES},
    {"--offset", Option::OFFSET},
    {"-offset", Option::OFFSET},
    {"--length", Option::LENGTH},
    {"-length", Option::LENGTH},
    {"--aosp", Option::UNSUPPORTED_STYLE},
    {"-aosp", Option::UNSUPPORTED_STYLE},
    {"-a", Option::UNSUPPORTED_STYLE},
    {"--doz", Option::UNSUPPORTED_STYLE},
    {"-doz", Option::UNSUPPORTED_STYLE},
    {"--version", Option::VERSION},
    {"-version", Option::VERSION},
    {"-v", Option::VERSION},
    {"--help", Option::HELP},
    {"-help", Option::HELP},
    {"-h", Option::HELP},
    {"--fix-imports-only", Option::FIX_IMPORTS_ONLY},
    {"--skip-sorting-imports", Option::SKIP_SORTING_IMPORTS},
    {"--skip-removing-unused-imports", Option::SKIP_REMOVING_UNUSED_IMPORTS},
    {"--skip-reflowing-long-strings", Option::SKIP_REFLOWING_LONG_STRINGS},
    {"-", Option::STDIN},
    {"-n", Option::DRY_RUN},
    {"--dry-run", Option::DRY_RUN},
    {"--set-exit-if-changed", Option::SET_EXIT_IF_CHANGED},
    {"-assume-filename", Option::ASSUME_FILENAME},
    {"--assume-filename", Option::ASSUME_FILENAME},
    {"-output-replacements", Option::OUTPUT_REPLACEMENTS},
    {"--output-replacements", Option::OUTPUT_REPLACEMENTS},
};

std::optional<Option> lookUp(std::string_view name) {
  for (const OptionName& o : OPTIONS) {
    if (o.name == name) return o.option;
  }
  return std::nullopt;
}

// substr cuts the length down to what is there, so a text shorter than the prefix compares unequal
// instead of being read past its end.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Splits at every separator, keeping empty items (",," gives three).
std::vector<std::string_view> splitAll(std::string_view text, char separator) {
  // The parts are views into text, whose characters must outlive them. Even an empty text gives
  // one part, and callers rely on that when they read parts[0].
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// A number of a line or character range; fails as Java's Integer.parseInt.
int parseRangeNumber(std::string_view part) {
  std::optional<int> n = CommandLineOptionsParser::parseJavaInt(part);
  // Only the failing part is quoted: "1:x" reports "x". Empty parts end here too, so "3:" and
  // "1,,2" are refused.
  if (!n) throw IllegalArgumentError("For input string: \"" + std::string(part) + "\"");
  return *n;
}

// Line N alone is [N-1, N); N:M is [N-1, M), lines N to M inclusive.
// N - 1 wraps as Java's int arithmetic does, so the lowest int yields an
// invalid range rather than an undefined value.
Range parseRange(std::string_view item) {
  std::vector<std::string_view> parts = splitAll(item, ':');
  if (parts.size() > 2) throw IllegalArgumentError(std::string(item));
  int n = parseRangeNumber(parts[0]);
  int lower = static_cast<int>(static_cast<uint32_t>(n) - 1u);
  int upper = parts.size() == 1 ? n : parseRangeNumber(parts[1]);
  return Range::closedOpen(lower, upper);
}

void parseRangeSet(RangeSet& lines, std::string_view text) {
  for (std::string_view item : splitAll(text, ',')) lines.add(parseRange(item));
}

// A alone is [A, A]; A:B is [A, B].
Range parseCharacterRange(std::string_view item) {
  std::vector<std::string_view> parts = splitAll(item, ':');
  if (parts.size() > 2) throw IllegalArgumentError(std::string(item));
  int a = parseRangeNumber(parts[0]);
  int b = parts.size() == 1 ? a : parseRangeNumber(parts[1]);
  return Range::closed(a, b);
}

void parseCharacterRanges(RangeSetBuilder& builder, std::string_view text) {
  for (std::string_view item : splitAll(text, ',')) builder.add(parseCharacterRange(item));
}

// A cursor over the expanded arguments. It keeps only a reference to the vector, which must
// outlive it and stay unchanged; next does not check the index, so hasNext must be true first.
class ArgIterator {
 public:
  explicit ArgIterator(const std::vector<std::string>& args) : args_(args) {}
  bool hasNext() const { return i_ < args_.size(); }
  const std::string& next() { return args_[i_++]; }

 private:
  const std::vector<std::string>& args_;
  size_t i_ = 0;
};

// The value after "=", else the next argument, whatever it is.
std::string getValue(const std::string& flag, ArgIterator& it, const std::optional<std::string>& value) {
  // A value that is present but empty, as from "--lines=", still counts, so the next argument is
  // not taken.
  if (value) return *value;
  // This holds even for what looks like a flag: "--offset -5" yields "-5", which
  // parseNonNegativeInteger then refuses as negative.
  if (it.hasNext()) return it.next();
  throw IllegalArgumentError("required value was not provided for: " + flag);
}

// An offset or a length. Both count characters from 0, so a negative one
// names no text and is refused here rather than failing later as a range.
int parseNonNegativeInteger(ArgIterator& it, const std::string& flag, const std::optional<std::string>& value) {
  std::string text = getValue(flag, it, value);
  std::optional<int> n = CommandLineOptionsParser::parseJavaInt(text);
  if (!n) throw IllegalArgumentError("invalid integer value for " + flag + ": " + text);
  if (*n < 0) throw IllegalArgumentError("negative value for " + flag + ": " + text);
  return *n;
}

}  // namespace

std::optional<int> CommandLineOptionsParser::parseJavaInt(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // The bound is one above INT32_MAX because the sign is applied later and -2147483648 is valid.
    // Stopping here keeps value at 2147483648 or less before the next digit, so the multiplication
    // cannot overflow 64 bits however long the text is.
    if (value > int64_t(INT32_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  // Refuses 2147483648 without a minus sign, which the loop lets through.
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::vector<std::string> CommandLineOptionsParser::splitParams(std::string_view text) {
  // Each search takes the first of: a double-quoted text, a single-quoted
  // text, or a bare run; the characters between matches (white space) are
  // skipped. The delimiters are ASCII, so scanning UTF-8 bytes finds the same
  // tokens as scanning characters.
  std::vector<std::string> tokens;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    char c = text[i];
    if (c == '"' || c == '\'') {
      // An unclosed quote leaves end at n, so the token is the rest of the text. A pair with
      // nothing between gives an empty token, which expandParamsFiles later drops.
      size_t close = text.find(c, i + 1);
      size_t end = close == std::string_view::npos ? n : close;
      tokens.emplace_back(text.substr(i + 1, end - i - 1));
      i = close == std::string_view::npos ? n : close + 1;
    } else if (chars::isRegexSpace(static_cast<unsigned char>(c))) {
      ++i;
    } else {
      size_t start = i;
      // A quote ends a bare run just as white space does, so a"b c" gives two tokens, a and b c.
      // The cast keeps bytes above 127 from turning negative.
      while (i < n && text[i] != '"' && text[i] != '\'' && !chars::isRegexSpace(static_cast<unsigned char>(text[i])))
        ++i;
      tokens.emplace_back(text.substr(start, i - start));
    }
  }
  return tokens;
}

// State of one whole expansion: the flat result in order, the names of the files being expanded
// now from outermost to innermost, and two counters that only grow. Each parse starts a new one.
struct CommandLineOptionsParser::Expansion {
  std::vector<std::string> expanded;
  std::vector<std::string> stack;
  int filesRead = 0;
  size_t bytesRead = 0;
};

// Works depth first, so a file's arguments land where its @name stood: "-i @f x", with f holding
// "-n", gives "-i", "-n", "x".
void CommandLineOptionsParser::expandParamsFiles(const std::vector<std::string>& args, Expansion& expansion) {
  for (const std::string& arg : args) {
    if (arg.empty()) continue;
    if (arg[0] != '@' || startsWith(arg, "@@")) {
      // "@@name" stands for the plain argument "@name".
      if (expansion.expanded.size() >= static_cast<size_t>(MAX_EXPANDED_ARGUMENTS)) {
        throw IllegalArgumentError("too many arguments: the command line and its parameter files give more than " +
                                   std::to_string(MAX_EXPANDED_ARGUMENTS));
      }
      expansion.expanded.push_back(arg[0] == '@' ? arg.substr(1) : arg);
      continue;
    }
    std::string name = arg.substr(1);
    // Only the files now being expanded are compared, by name as written. Naming a file twice side
    // by side is therefore allowed, and reads it twice.
    if (std::find(expansion.stack.begin(), expansion.stack.end(), name) != expansion.stack.end()) {
      throw IllegalArgumentError("parameter file was included recursively: " + name);
    }
    if (expansion.stack.size() >= static_cast<size_t>(MAX_PARAMS_FILE_DEPTH)) {
      throw IllegalArgumentError("parameter files nested more than " + std::to_string(MAX_PARAMS_FILE_DEPTH) +
                                 " deep: " + name);
    }
    if (expansion.filesRead >= MAX_PARAMS_FILES) {
      throw IllegalArgumentError("too many parameter files: more than " + std::to_string(MAX_PARAMS_FILES) +
                                 " were read");
    }
    ++expansion.filesRead;
    expansion.stack.push_back(name);
    // The name must be on the stack during this call for the recursion check to work, and off it
    // afterwards so that a later argument may name the file again.
    expandParamsFiles(getParamsFromFile(name, expansion), expansion);
    expansion.stack.pop_back();
  }
}

std::vector<std::string> CommandLineOptionsParser::getParamsFromFile(const std::string& name, Expansion& expansion) {
  std::optional<std::string> bytes;
  try {
    // Each file may use only what earlier ones left of the budget: after 60 MiB of the 64, the
    // next gets 4 MiB. An empty result is reported as too large.
    bytes = readFileBytesUtf8(name, MAX_PARAMS_BYTES - expansion.bytesRead);
  } catch (const InputReadError& e) {
    throw UncheckedIOError(e.line());
  }
  if (!bytes) {
    throw IllegalArgumentError(std::string(expansion.bytesRead == 0 ? "parameter file" : "parameter files") +
                               " larger than " + std::to_string(MAX_PARAMS_BYTES) + " bytes" +
                               (expansion.bytesRead == 0 ? "" : " in all") + ": " + shownName(name));
  }
  expansion.bytesRead += bytes->size();
  return splitParams(*bytes);
}

CommandLineOptions CommandLineOptionsParser::parse(const std::vector<std::string>& args) {
  CommandLineOptions::Builder builder = CommandLineOptions::builder();
  Expansion expansion;
  expandParamsFiles(args, expansion);
  // The iterator refers to expansion.expanded, so the expansion must be complete by now and live
  // until the loop ends.
  ArgIterator it(expansion.expanded);
  while (it.hasNext()) {
    const std::string& arg = it.next();
    if (!startsWith(arg, "-")) {
      // The first argument that is no option and everything after it are files.
      builder.addFile(arg);
      while (it.hasNext()) builder.addFile(it.next());
      break;
    }
    // The split is at the first "=", so "--assume-filename=a=b" has the value "a=b".
    size_t eq = arg.find('=');
    std::string flag = eq == std::string::npos ? arg : arg.substr(0, eq);
    std::optional<std::string> value;
    if (eq != std::string::npos) value = arg.substr(eq + 1);
    std::optional<Option> option = lookUp(flag);
    if (!option) throw IllegalArgumentError("unexpected flag: " + flag);
    switch (*option) {
      case Option::IN_PLACE:
        builder.inPlace(true);
        break;
      case Option::LINES:
        // The string from getValue lives until this call ends, long enough for the views cut from
        // it.
        parseRangeSet(builder.lines(), getValue(flag, it, value));
        break;
      case Option::CHARACTER_RANGES:
        parseCharacterRanges(builder.characterRanges(), getValue(flag, it, value));
        break;
      case Option::OFFSET:
        builder.addOffset(parseNonNegativeInteger(it, flag, value));
        break;
      case Option::LENGTH:
        builder.addLength(parseNonNegativeInteger(it, flag, value));
        break;
      case Option::UNSUPPORTED_STYLE:
        // The spelling typed is passed on, since five spellings share this option and its value
        // alone would not tell which was used.
        builder.addUnsupportedFlag(flag);
        break;
      case Option::VERSION:
        builder.version(true);
        break;
      case Option::HELP:
        builder.help(true);
        break;
      case Option::FIX_IMPORTS_ONLY:
        builder.fixImportsOnly(true);
        break;
      case Option::SKIP_SORTING_IMPORTS:
        builder.sortImports(false);
        break;
      case Option::SKIP_REMOVING_UNUSED_IMPORTS:
        builder.removeUnusedImports(false);
        break;
      case Option::SKIP_REFLOWING_LONG_STRINGS:
        builder.reflowLongStrings(false);
        break;
      case Option::STDIN:
        builder.stdIn(true);
        break;
      case Option::DRY_RUN:
        builder.dryRun(true);
        break;
      case Option::SET_EXIT_IF_CHANGED:
        builder.setExitIfChanged(true);
        break;
      case Option::ASSUME_FILENAME:
        builder.assumeFilename(getValue(flag, it, value));
        break;
      case Option::OUTPUT_REPLACEMENTS:
        builder.outputReplacements(true);
        break;
    }
  }
  return builder.build();
}

}  // namespace zd
