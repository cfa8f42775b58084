// The whole-file task tells whether it changed its input, also where string
// reflow held the input as bytes meanwhile, and a task called again (as
// after running out of memory) gives the same result. Its unused-import
// removal parses the formatted text only where an import may go.
#include <gtest/gtest.h>

#include "cli/CommandLineOptions.h"
#include "cli/FormatFileCallable.h"
#include "format/Formatter.h"
#include "java/JavaFormatterOptions.h"
#include "java/ParseCache.h"

namespace zd {
namespace {

struct ChangedCase {
  const char* name;
  String input;
};

TEST(FormatFileCallable, TellsWhetherTheInputChangedAndGivesTheSameResultWhenCalledAgain) {
  const String words =
      u"one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen "
      u"seventeen eighteen nineteen twenty";
  const String formatted = u"class A {\n  String s = \"a\";\n}\n";
  const ChangedCase cases[] = {
      {"formatted already", formatted},
      {"formatting changes it", u"class A {  String s = \"a\"; }"},
      {"formatting and reflow change it", u"class A {  String s = \"" + words + u"\"; }"},
      {"formatting and reflow change it, not ASCII", u"class A {  String s = \"caf\u00e9 " + words + u"\"; }"},
      {"reflow changes it, formatted already", u"class A {\n  String s = \"a\" + \"b\";\n}\n"},
  };
  const CommandLineOptions options = CommandLineOptions::builder().build();
  for (const ChangedCase& c : cases) {
    SCOPED_TRACE(c.name);
    FormatFileCallable task(options, c.input, JavaFormatterOptions::defaultOptions());
    FormatFileCallable::Result first = task.call();
    EXPECT_EQ(first.changed, !sameText(*first.output, c.input));
    FormatFileCallable::Result again = task.call();
    EXPECT_EQ(toUtf8(*again.output), toUtf8(*first.output));
    EXPECT_EQ(again.changed, first.changed);
  }
}

struct ImportsCase {
  const char* name;
  const char* input;  // formatted already: the removal alone changes it
  const char* expected;
  bool parsed;  // the removal parsed the formatter's output
};

// Where the code leaves an import to the documentation comments, the
// formatter reads the comments as it wrote them and tells the removal
// whether they keep it; a comment it cannot be sure a parse of the output
// attaches as written leaves the answer to that parse.
TEST(FormatFileCallable, RemovalParsesTheFormattedTextOnlyWhereAnImportMayGo) {
  const char* linked = "package p;\n\nimport a.Linked;\n\n/** See {@link Linked}. */\nclass C {}\n";
  const char* markdown = "package p;\n\nimport a.Linked;\n\n/// See [Linked].\nclass C {}\n";
  const char* lineCommentAfter =
      "package p;\n\nimport a.Linked;\n\n/** See {@link Linked}. */\n// not a doc comment\nclass C {}\n";
  const char* escape = "package p;\n\nimport a.Linked;\n\n/** See {@link Linked}, \\u0041. */\nclass C {}\n";
  const char* twoMembers =
      "package p;\n\nimport a.Linked;\nimport a.Seen;\n\nclass C {\n    /** {@link Linked} */\n    int x;\n\n"
      "    /**\n     * @see Seen\n     */\n    void f() {}\n}\n";
  const char* namedThenLinked =
      "package p;\n\nimport a.Linked;\n\n/** Not Linked. */\nclass C {\n    /** {@link Linked} */\n    int x;\n}\n";
  const char* usedByCode = "package p;\n\nimport a.Used;\n\n/** See {@link Used}. */\nclass C extends Used {}\n";
  const ImportsCase cases[] = {
      {"kept by a doc comment", linked, linked, false},
      {"an unused one beside it goes",
       "package p;\n\nimport a.Gone;\nimport a.Linked;\n\n/** See {@link Linked}. */\nclass C {}\n", linked, true},
      {"named in the text only, it goes", "package p;\n\nimport a.Linked;\n\n/** See Linked. */\nclass C {}\n",
       "package p;\n\n/** See Linked. */\nclass C {}\n", true},
      {"kept by the comments of two members", twoMembers, twoMembers, false},
      {"named in one comment's text, linked by another", namedThenLinked, namedThenLinked, false},
      {"used by code", usedByCode, usedByCode, false},
      {"kept by a Markdown comment", markdown, markdown, true},
      {"a line comment between the doc comment and the class", lineCommentAfter, lineCommentAfter, true},
      {"a unicode escape in the doc comment", escape, escape, true},
  };
  const CommandLineOptions options = CommandLineOptions::builder().reflowLongStrings(false).build();
  for (const ImportsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const String input = fromUtf8(c.input);
    FormatFileCallable task(options, input, JavaFormatterOptions::defaultOptions());
    Formatter formatter;
    EXPECT_EQ(toUtf8(*task.formatFile(formatter)), c.expected);
    // The formatter lets its parse go: the cache holds a parse of the
    // formatted text only when the removal made one.
    EXPECT_EQ(formatter.parses().holds(input), c.parsed);
  }
}

// The formatter rewrites doc comments, and the removal reads the output's:
// a line the rewriter gives its star makes a tag of "@see" that a control
// character kept from the start of its line in the input. Fixing the
// imports of the input alone removes the import; after formatting it
// stays, and no parse of the output is needed to tell.
TEST(FormatFileCallable, RemovalReadsTheDocCommentsAsTheFormatterWroteThem) {
  const String input = u"package p;\n\nimport a.Seen;\n\n/**\n \v@see Seen\n */\nclass C {}\n";
  const CommandLineOptions fixOnly = CommandLineOptions::builder().fixImportsOnly(true).build();
  EXPECT_EQ(toUtf8(*FormatFileCallable(fixOnly, input, JavaFormatterOptions::defaultOptions()).call().output),
            "package p;\n\n/**\n \v@see Seen\n */\nclass C {}\n");
  const CommandLineOptions options = CommandLineOptions::builder().reflowLongStrings(false).build();
  FormatFileCallable task(options, input, JavaFormatterOptions::defaultOptions());
  Formatter formatter;
  const String expected = u"package p;\n\nimport a.Seen;\n\n/**\n * @see Seen\n */\nclass C {}\n";
  EXPECT_EQ(toUtf8(*task.formatFile(formatter)), toUtf8(expected));
  EXPECT_FALSE(formatter.parses().holds(expected));
}

}  // namespace
}  // namespace zd
