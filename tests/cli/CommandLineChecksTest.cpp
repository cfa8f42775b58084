/*
 * Feeds argument lists to processArgs and checks which complaint comes out, above all when several
 * would apply. A helper turns the normal return or the UsageException into a plain value, so the
 * main test can be a table. The remaining tests cover what is written to the raw stream when an
 * argument file cannot be read, and the text of the style flag warning.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "TempDir.h"
#include "cli/CommandLineChecks.h"
#include "cli/UsageException.h"

namespace zd {
namespace {

using Args = std::vector<std::string>;

// The result of one call in comparable form; when the checks pass, firstLine stays empty and error
// stays false.
struct Outcome {
  bool passed = false;
  std::string firstLine;  // of the usage text, when it failed
  bool error = false;
};

// Keeps just the first line because the message is followed by the general usage text. If there is
// no line break, find gives npos and substr returns the whole text. Other exception types are not
// caught and fail the test.
Outcome run(const Args& args) {
  std::ostringstream raw;
  try {
    processArgs(args, raw);
    return {true, "", false};
  } catch (const UsageException& e) {
    std::string text = e.what();
    return {false, text.substr(0, text.find('\n')), e.error()};
  }
}

TEST(CommandLineChecksTest, ChecksInOrder) {
  // These texts are compared exactly, so a change of wording in the checks, however small, has to
  // be repeated here.
  const std::string inPlace = "in-place formatting was requested but no files were provided";
  const std::string partial = "partial formatting is only support for a single file";
  const std::string pairs = "-offsets and -lengths flags must be provided in matching pairs";
  const std::string noFiles = "no files were provided";
  const std::string both = "cannot format from standard input and files simultaneously";
  const std::string assume = "--assume-filename is only supported when formatting standard input";
  const std::string dryRun = "cannot use --dry-run and --replace at the same time";
  const std::string replacements = "cannot use --output-replacements and --replace at the same time";
  struct Case {
    Args args;
    std::string message;  // empty: the checks pass
    // Not looked at when message is empty. It separates real misuse from having nothing to do,
    // such as a call without files.
    bool error;
  };
  // Where a case breaks several rules, the earliest one must win: "-i --lines=1 --offset=1" also
  // lacks a single input and a matching length, yet reports the missing files. At the int limit,
  // 2147483646 + 1 = 2147483647 still fits and 2147483646 + 2 does not. Length 0 counts as 1, so
  // offset 2147483647 fails even with it.
  const std::vector<Case> cases = {
      // Parse failures come first of all.
      {{"-i", "--bogus"}, "unexpected flag: --bogus", true},
      {{"--lines"}, "required value was not provided for: --lines", true},
      // 1: nothing to do, before every other check, also with --version.
      {{"-i"}, inPlace, false},
      {{"-i", "--version"}, inPlace, false},
      {{"-i", "-n"}, inPlace, false},
      {{"-i", "--lines=1", "--offset=1"}, inPlace, false},
      {{"-i", "--output-replacements"}, inPlace, false},
      // "-i -" formats standard input to standard output.
      {{"-i", "-"}, "", false},
      // 2: a selection needs exactly one input; character ranges are none.
      {{"--lines=1", "A.java", "B.java"}, partial, true},
      {{"--offset=1", "--length=2"}, partial, true},
      {{"--length=1", "-", "A.java"}, partial, true},
      {{"--lines=1", "-"}, "", false},
      {{"--character-ranges=1:2", "A.java", "B.java"}, "", false},
      // 3: offsets and lengths pair up.
      {{"--offset=1", "A.java"}, pairs, true},
      {{"--offset=1", "--length=2", "--length=3", "A.java"}, pairs, true},
      {{"--offset=0", "--length=0", "A.java"}, "", false},
      // 4: an offset range must end within the int range (length 0 means 1).
      {{"--offset=2147483646", "--length=1", "A.java"}, "", false},
      {{"--offset=2147483646", "--length=2", "A.java"},
       "--offset 2147483646 with --length 2 reaches past the largest character offset, 2147483647",
       true},
      {{"--offset=2147483647", "--length=0", "A.java"},
       "--offset 2147483647 with --length 0 reaches past the largest character offset, 2147483647",
       true},
      // 5: nothing to do unless version or help is asked for.
      {{}, noFiles, false},
      {{"-n", "--aosp"}, noFiles, false},
      {{"--version"}, "", false},
      {{"--help"}, "", false},
      // 6 to 9.
      {{"-", "A.java"}, both, true},
      {{"--assume-filename=A.java", "A.java"}, assume, true},
      {{"--assume-filename=A.java", "-"}, "", false},
      {{"--assume-filename=A.java", "--version"}, assume, true},
      {{"-n", "-i", "A.java"}, dryRun, true},
      {{"-n", "-i", "-"}, dryRun, true},
      {{"-i", "--output-replacements", "A.java"}, replacements, true},
      {{"-i", "--output-replacements", "-n", "A.java"}, dryRun, true},
      {{"--output-replacements", "-n", "A.java"}, "", false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    Outcome o = run(c.args);
    // An unexpected failure prints its first line, which tells which check fired.
    if (c.message.empty()) {
      EXPECT_TRUE(o.passed) << shown << "failed with " << o.firstLine;
    } else {
      EXPECT_FALSE(o.passed) << shown;
      EXPECT_EQ(o.firstLine, c.message) << shown;
      EXPECT_EQ(o.error, c.error) << shown;
    }
  }
}

// The read failure shows up twice: as a line on the raw stream with the exception's name in front,
// and at the head of the usage text in the exception.
TEST(CommandLineChecksTest, UnreadableArgumentFileIsReportedAtOnce) {
  testing::TempDir dir;
  // This path must not exist, since the expected message depends on the system's "No such file"
  // error.
  std::string missing = dir.file("args");
  std::ostringstream raw;
  try {
    processArgs({"@" + missing}, raw);
    ADD_FAILURE() << "no failure";
  } catch (const UsageException& e) {
    std::string message = missing + ": could not read file: No such file or directory";
    EXPECT_EQ(raw.str(), "UncheckedIOException: " + message + "\n");
    EXPECT_EQ(std::string(e.what()), message + "\n" + UsageException().what());
    EXPECT_TRUE(e.error());
  }
  // Parse errors other than reading go to the usage text alone.
  std::ostringstream quiet;
  // An unknown flag raises the same exception type, but the raw stream has to stay empty.
  EXPECT_THROW(processArgs({"--x"}, quiet), UsageException);
  EXPECT_EQ(quiet.str(), "");
}

TEST(CommandLineChecksTest, StyleFlagWarning) {
  EXPECT_EQ(unsupportedFlagWarning("--aosp"),
            "warning: flag \"--aosp\" is not supported, the style is always zoruduzav; remove it from the command "
            "line to get rid of this message");
}

}  // namespace
}  // namespace zd
