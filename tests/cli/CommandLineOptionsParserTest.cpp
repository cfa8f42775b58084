/*
 * Tests the command-line parser from single flags up to nested argument files. Most tests are
 * tables of arguments paired with a predicate or an exact error message, run through one parse
 * helper. Line numbers come out as zero-based half-open ranges, while character ranges stay closed
 * and keep the numbers given. Argument files, written to a temporary directory, are expanded
 * before options are interpreted, so their contents follow the same rules as arguments typed
 * directly. Bad arguments raise IllegalArgumentError and unreadable files raise UncheckedIOError.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TempDir.h"
#include "base/Errors.h"
#include "cli/CommandLineOptionsParser.h"

namespace zd {
namespace {

using Args = std::vector<std::string>;
using Check = std::function<bool(const CommandLineOptions&)>;

CommandLineOptions parse(const Args& args) { return CommandLineOptionsParser::parse(args); }

// Comparing the printed form also checks the kind of range, since the closing bracket shows
// whether the end is included.
std::string linesOf(const CommandLineOptions& o) { return toUtf8(o.lines().toString()); }
std::string charsOf(const CommandLineOptions& o) { return toUtf8(o.characterRanges().toString()); }

// Sorting imports, removing unused ones and reflowing strings are on unless switched off, so their
// flags are spelled "--skip-...".
TEST(CommandLineOptionsParserTest, NoArgumentsGiveTheDefaults) {
  CommandLineOptions o = parse({});
  EXPECT_TRUE(o.files().empty());
  EXPECT_FALSE(o.inPlace());
  EXPECT_TRUE(o.lines().isEmpty());
  EXPECT_TRUE(o.characterRanges().isEmpty());
  EXPECT_TRUE(o.offsets().empty());
  EXPECT_TRUE(o.lengths().empty());
  EXPECT_TRUE(o.unsupportedFlags().empty());
  EXPECT_FALSE(o.version() || o.help() || o.stdIn() || o.fixImportsOnly() || o.dryRun() || o.setExitIfChanged() ||
               o.outputReplacements());
  EXPECT_TRUE(o.sortImports() && o.removeUnusedImports() && o.reflowLongStrings());
  EXPECT_FALSE(o.assumeFilename().has_value());
  EXPECT_FALSE(o.isSelection());
}

TEST(CommandLineOptionsParserTest, EverySpelling) {
  struct Case {
    Args args;
    Check check;
  };
  auto inPlace = [](const CommandLineOptions& o) { return o.inPlace(); };
  auto line2 = [](const CommandLineOptions& o) { return linesOf(o) == "[[1..2)]" && o.isSelection(); };
  // A character range does not count as a selection, unlike lines, offsets and lengths.
  auto char3 = [](const CommandLineOptions& o) { return charsOf(o) == "[[3..3]]" && !o.isSelection(); };
  auto offset4 = [](const CommandLineOptions& o) { return o.offsets() == std::vector<int>{4} && o.isSelection(); };
  auto length5 = [](const CommandLineOptions& o) { return o.lengths() == std::vector<int>{5} && o.isSelection(); };
  // Captures the flag by copy because the returned lambda outlives the parameter. The flag is
  // recorded as it was spelled, without any value: "--aosp=yes" gives "--aosp".
  auto style = [](std::string flag) {
    return [flag](const CommandLineOptions& o) { return o.unsupportedFlags() == std::vector<std::string>{flag}; };
  };
  auto version = [](const CommandLineOptions& o) { return o.version(); };
  auto help = [](const CommandLineOptions& o) { return o.help(); };
  auto dryRun = [](const CommandLineOptions& o) { return o.dryRun(); };
  // When the flag is repeated the last value wins: W, then X, leaves X.
  auto assumed = [](const CommandLineOptions& o) { return o.assumeFilename() == std::optional<std::string>("X"); };
  auto replacements = [](const CommandLineOptions& o) { return o.outputReplacements(); };
  const std::vector<Case> cases = {
      {{"-i"}, inPlace},
      {{"-r"}, inPlace},
      {{"-replace"}, inPlace},
      {{"--replace"}, inPlace},
      {{"--lines=2"}, line2},
      {{"-lines", "2"}, line2},
      {{"--line", "2"}, line2},
      {{"-line=2"}, line2},
      {{"--character-ranges=3"}, char3},
      {{"-character-ranges", "3"}, char3},
      {{"--character-range", "3"}, char3},
      {{"-character-range=3"}, char3},
      {{"--offset=4"}, offset4},
      {{"-offset", "4"}, offset4},
      {{"--offset=+4"}, offset4},
      {{"--length", "5"}, length5},
      {{"-length=5"}, length5},
      {{"--aosp"}, style("--aosp")},
      {{"-aosp"}, style("-aosp")},
      {{"-a"}, style("-a")},
      {{"--doz"}, style("--doz")},
      {{"-doz"}, style("-doz")},
      {{"--aosp=yes"}, style("--aosp")},
      {{"--version"}, version},
      {{"-version"}, version},
      {{"-v"}, version},
      {{"--help"}, help},
      {{"-help"}, help},
      {{"-h"}, help},
      {{"--fix-imports-only"}, [](const CommandLineOptions& o) { return o.fixImportsOnly(); }},
      {{"--skip-sorting-imports"}, [](const CommandLineOptions& o) { return !o.sortImports(); }},
      {{"--skip-removing-unused-imports"}, [](const CommandLineOptions& o) { return !o.removeUnusedImports(); }},
      {{"--skip-reflowing-long-strings"}, [](const CommandLineOptions& o) { return !o.reflowLongStrings(); }},
      {{"-"}, [](const CommandLineOptions& o) { return o.stdIn(); }},
      {{"-n"}, dryRun},
      {{"--dry-run"}, dryRun},
      {{"--dry-run=anything"}, dryRun},
      {{"--set-exit-if-changed"}, [](const CommandLineOptions& o) { return o.setExitIfChanged(); }},
      {{"-assume-filename", "X"}, assumed},
      {{"--assume-filename=X"}, assumed},
      {{"--assume-filename=W", "--assume-filename", "X"}, assumed},
      {{"-output-replacements"}, replacements},
      {{"--output-replacements"}, replacements},
  };
  for (const Case& c : cases) {
    Args args = c.args;
    args.push_back("F.java");
    CommandLineOptions o = parse(args);
    EXPECT_TRUE(c.check(o)) << args[0];
    EXPECT_EQ(o.files(), Args{"F.java"}) << args[0];
  }
}

TEST(CommandLineOptionsParserTest, ValuesAndFiles) {
  // Lines merge when they touch; an end just before the start adds nothing.
  EXPECT_EQ(linesOf(parse({"--lines=2", "--lines=3"})), "[[1..3)]");
  // 1:2 becomes [0..2) and 3:4 becomes [2..4); they touch at 2 and merge.
  EXPECT_EQ(linesOf(parse({"--lines=1:2,3:4"})), "[[0..4)]");
  EXPECT_EQ(linesOf(parse({"--lines=1:2,5"})), "[[0..2), [4..5)]");
  // The start is lowered by one and the end is kept, so 3:2 becomes the empty range [2..2). An end
  // further back, as in 5:3, is an error.
  EXPECT_EQ(linesOf(parse({"--lines=3:2"})), "[]");
  EXPECT_EQ(linesOf(parse({"--lines=0"})), "[[-1..0)]");
  // Closed character ranges that only abut stay apart.
  EXPECT_EQ(charsOf(parse({"--character-ranges=10:12,5:9"})), "[[5..9], [10..12]]");
  // Offsets keep the order given, and zero is a valid value. Both the "=" form and the separate
  // argument append to the same list.
  EXPECT_EQ(parse({"--offset=0", "--offset", "7", "--length=0", "--length=2"}).offsets(), (std::vector<int>{0, 7}));
  // A value is taken from the next argument even when it starts with "-".
  EXPECT_EQ(parse({"--assume-filename", "-i"}).assumeFilename(), std::optional<std::string>("-i"));
  // After the first file name nothing is an option.
  CommandLineOptions files = parse({"A.java", "-i", "B.java", "A.java"});
  // Order and duplicates are kept; the list is not treated as a set.
  EXPECT_EQ(files.files(), (Args{"A.java", "-i", "B.java", "A.java"}));
  EXPECT_FALSE(files.inPlace());
  CommandLineOptions both = parse({"-", "A.java"});
  // A lone "-" selects standard input and is not listed as a file, nor does it stop the name after
  // it from being one.
  EXPECT_TRUE(both.stdIn());
  EXPECT_EQ(both.files(), Args{"A.java"});
  // Empty arguments are dropped before anything is parsed.
  CommandLineOptions dropped = parse({"--assume-filename", "", "A.java"});
  // With the empty argument gone, the option's next argument is A.java, so it becomes the value
  // and no file is left.
  EXPECT_EQ(dropped.assumeFilename(), std::optional<std::string>("A.java"));
  EXPECT_TRUE(dropped.files().empty());
  // "@@" stands for a plain argument starting with "@".
  EXPECT_EQ(parse({"@@x.java", "@@@y"}).files(), (Args{"@x.java", "@@y"}));
  // Repeated flags are all kept, in the order given.
  std::vector<std::string> flags = parse({"--doz", "--aosp", "--doz"}).unsupportedFlags();
  EXPECT_EQ(flags, (Args{"--doz", "--aosp", "--doz"}));
}

// Each message must match in full, including the flag in the spelling that was typed.
TEST(CommandLineOptionsParserTest, Failures) {
  struct Case {
    Args args;
    std::string message;
  };
  // Lowering the start -2147483648 by one wraps to 2147483647, which explains the odd bounds in
  // that message. Overlapping character ranges are reported with the lower one first, whatever
  // their order on the command line. Sharing one point is enough to overlap: 5:10 and 10:12 both
  // contain 10. For an unknown flag the message leaves out the "=value" part.
  const std::vector<Case> cases = {
      {{"--helpx"}, "unexpected flag: --helpx"},
      {{"--Help"}, "unexpected flag: --Help"},
      {{"--"}, "unexpected flag: --"},
      {{"--foo=bar"}, "unexpected flag: --foo"},
      {{"-i", "-x", "A.java"}, "unexpected flag: -x"},
      {{"--lines"}, "required value was not provided for: --lines"},
      {{"-i", "--assume-filename"}, "required value was not provided for: --assume-filename"},
      {{"--offset"}, "required value was not provided for: --offset"},
      {{"--lines="}, "For input string: \"\""},
      {{"--lines=1,,2"}, "For input string: \"\""},
      {{"--lines=1:"}, "For input string: \"\""},
      {{"--lines=x"}, "For input string: \"x\""},
      {{"--lines= 1"}, "For input string: \" 1\""},
      {{"--lines=99999999999"}, "For input string: \"99999999999\""},
      {{"--lines=1:2:3"}, "1:2:3"},
      {{"--lines=5:3"}, "Invalid range: [4..3)"},
      {{"--lines=-2147483648"}, "Invalid range: [2147483647..-2147483648)"},
      {{"--character-ranges=5:3"}, "Invalid range: [5..3]"},
      {{"--character-ranges=1:2:3"}, "1:2:3"},
      {{"--character-ranges=a"}, "For input string: \"a\""},
      {{"--character-ranges=5:10,10:12"}, "Overlapping ranges not permitted but found [5..10] overlapping [10..12]"},
      {{"--character-ranges=10:12", "--character-range=5:10"},
       "Overlapping ranges not permitted but found [5..10] overlapping [10..12]"},
      {{"--offset=x"}, "invalid integer value for --offset: x"},
      {{"-offset", "1.5"}, "invalid integer value for -offset: 1.5"},
      {{"--length=+"}, "invalid integer value for --length: +"},
      {{"--length="}, "invalid integer value for --length: "},
      {{"--offset=2147483648"}, "invalid integer value for --offset: 2147483648"},
      {{"--offset=-1"}, "negative value for --offset: -1"},
      {{"--length", "-3"}, "negative value for --length: -3"},
  };
  for (const Case& c : cases) {
    try {
      parse(c.args);
      // Reached when parse returns normally. It records the failure and lets the loop go on to the
      // remaining cases.
      ADD_FAILURE() << "no failure for " << c.args[0];
    } catch (const IllegalArgumentError& e) {
      EXPECT_EQ(e.what(), c.message) << c.args[0];
    }
  }
}

// Accepts an optional sign and decimal digits within the 32-bit range; anything else gives no
// value rather than an exception.
TEST(CommandLineOptionsParserTest, ParseJavaInt) {
  EXPECT_EQ(CommandLineOptionsParser::parseJavaInt("2147483647"), 2147483647);
  EXPECT_EQ(CommandLineOptionsParser::parseJavaInt("-2147483648"), INT32_MIN);
  EXPECT_EQ(CommandLineOptionsParser::parseJavaInt("+007"), 7);
  // Covers one step past each limit, signs without digits, surrounding blanks and other notations.
  // The 30-digit number does not fit in 64 bits either, so overflow has to be noticed in a wider
  // accumulator too.
  for (const char* bad : {"", "+", "-", "2147483648", "-2147483649", "1e3", "0x10", " 1", "1 ", "--1",
                          "123456789012345678901234567890"}) {
    EXPECT_FALSE(CommandLineOptionsParser::parseJavaInt(bad).has_value()) << bad;
  }
}

TEST(CommandLineOptionsParserTest, ArgumentFileTokens) {
  struct Case {
    std::string text;
    Args tokens;
  };
  // Unlike in a shell, a quote ends the token before it, so a"b c"d gives three tokens. Inside one
  // kind of quote the other kind is plain text, a backslash has no special meaning, and a missing
  // closing quote takes everything to the end, line breaks included. Empty quotes give an empty
  // token here; it is dropped later, in parsing. The no-break space does not separate tokens.
  const std::vector<Case> cases = {
      {"", {}},
      {" \t\n\v\f\r", {}},
      {"--lines '1:3' 'My File.java'", {"--lines", "1:3", "My File.java"}},
      {"a\"b c\"d", {"a", "b c", "d"}},
      {"x'y'", {"x", "y"}},
      {"'it''s'", {"it", "s"}},
      {"\"say 'hi'\" 'say \"hi\"'", {"say 'hi'", "say \"hi\""}},
      {"\"two\nlines\"", {"two\nlines"}},
      {"\"unterminated\nrest\n", {"unterminated\nrest\n"}},
      {"'' \"\"", {"", ""}},
      {"back\\slash", {"back\\slash"}},
      {"caf\xC3\xA9\xC2\xA0x", {"caf\xC3\xA9\xC2\xA0x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandLineOptionsParser::splitParams(c.text), c.tokens) << c.text;
}

TEST(CommandLineOptionsParserTest, ArgumentFiles) {
  testing::TempDir dir;
  // Holds an empty token that must vanish, an option, and an escaped name that must end up as
  // "@at.java" without being opened as an argument file.
  std::string nested = dir.write("nested", "'' --skip-sorting-imports @@at.java");
  std::string outer = dir.write("outer", "--lines '1:3'\n@" + nested + "\n'My File.java' " + "@" + nested);
  CommandLineOptions o = parse({"-i", "@" + outer});
  EXPECT_TRUE(o.inPlace());
  // The first expansion of the nested file comes before any file name, so its flag still works as
  // an option.
  EXPECT_FALSE(o.sortImports());
  EXPECT_EQ(linesOf(o), "[[0..3)]");
  // The same file may be expanded twice, one after the other; after the
  // first file name, "--skip-sorting-imports" is a file name too.
  EXPECT_EQ(o.files(), (Args{"@at.java", "My File.java", "--skip-sorting-imports", "@at.java"}));
  // Options after the file names are expanded too.
  EXPECT_EQ(parse({"A.java", "@" + nested}).files(), (Args{"A.java", "--skip-sorting-imports", "@at.java"}));
}

TEST(CommandLineOptionsParserTest, ArgumentFileRecursionAndLimits) {
  testing::TempDir dir;
  std::string self = dir.file("self");
  // The file names itself, so expanding it would never end without a check.
  dir.write("self", "-i @" + self);
  std::string a = dir.file("a");
  std::string b = dir.file("b");
  dir.write("a", "@" + b);
  dir.write("b", "-n\n@" + a);
  std::string empty = dir.write("empty", "");
  std::string manyFiles;
  // The "<=" is deliberate arithmetic: it writes one reference more than the limit. The referenced
  // file is empty, so the limit on arguments cannot be hit first.
  for (int i = 0; i <= CommandLineOptionsParser::MAX_PARAMS_FILES; ++i) manyFiles += "@" + empty + "\n";
  std::string many = dir.write("many", manyFiles);
  std::string manyArgs;
  // Again one more than the limit, all in a single file, so the count of files stays low.
  for (int i = 0; i <= CommandLineOptionsParser::MAX_EXPANDED_ARGUMENTS; ++i) manyArgs += "x\n";
  std::string big = dir.write("big", manyArgs);
  // A chain of files each naming the next, one longer than allowed: the
  // last file, chain<MAX>, holds a file name.
  const int max = CommandLineOptionsParser::MAX_PARAMS_FILE_DEPTH;
  // Starting at chain0 the chain is max + 1 files long and must fail; starting at chain1 it is
  // exactly max files long and must work.
  for (int i = 0; i < max; ++i) dir.write("chain" + std::to_string(i), "@" + dir.file("chain" + std::to_string(i + 1)));
  std::string deepest = dir.write("chain" + std::to_string(max), "X.java");

  struct Case {
    Args args;
    std::string message;
  };
  // The recursion message names the file met for the second time: starting from a, the path is a,
  // b, a, so it names a; starting from b, it names b. The depth message names the file that would
  // be one level too deep.
  const std::vector<Case> cases = {
      {{"@" + self}, "parameter file was included recursively: " + self},
      {{"@" + a}, "parameter file was included recursively: " + a},
      {{"@" + b}, "parameter file was included recursively: " + b},
      {{"@" + many},
       "too many parameter files: more than " + std::to_string(CommandLineOptionsParser::MAX_PARAMS_FILES) +
           " were read"},
      {{"@" + big},
       "too many arguments: the command line and its parameter files give more than " +
           std::to_string(CommandLineOptionsParser::MAX_EXPANDED_ARGUMENTS)},
      {{"@" + dir.file("chain0")}, "parameter files nested more than " + std::to_string(max) + " deep: " + deepest},
  };
  for (const Case& c : cases) {
    try {
      parse(c.args);
      ADD_FAILURE() << "no failure for " << c.args[0];
    } catch (const IllegalArgumentError& e) {
      EXPECT_EQ(e.what(), c.message) << c.args[0];
    }
  }
  // A chain exactly as deep as allowed is read.
  EXPECT_EQ(parse({"@" + dir.file("chain1")}).files(), Args{"X.java"});
}

// Read failures have their own exception type, so callers can tell them from bad arguments.
TEST(CommandLineOptionsParserTest, UnreadableArgumentFiles) {
  testing::TempDir dir;
  std::string missing = dir.file("missing");
  // "--lines=1 caf" is 13 bytes long, so the stray byte sits at zero-based offset 13.
  std::string invalid = dir.write("invalid", "--lines=1 caf\xE9");
  // Joined from parts because a string built from one literal would end at the NUL.
  std::string withNul = std::string("x") + '\0' + "y";
  // The name with the NUL is reached through another argument file. The expected message names
  // that inner name, with the NUL shown as \0, and not the file that mentions it.
  std::string holdsNul = dir.write("holds-nul", "@" + withNul);
  struct Case {
    std::string name;
    std::string message;
  };
  const std::vector<Case> cases = {
      {missing, missing + ": could not read file: No such file or directory"},
      {dir.path().string(), dir.path().string() + ": could not read file: Is a directory"},
      {invalid, invalid + ": could not read file: malformed UTF-8 input at byte offset 13"},
      {holdsNul, "x\\0y: could not read file: file name contains a NUL character"},
  };
  for (const Case& c : cases) {
    try {
      parse({"-i", "@" + c.name});
      ADD_FAILURE() << "no failure for " << c.name;
    } catch (const UncheckedIOError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace zd
