// The whole-file task tells whether it changed its input, also where string
// reflow held the input as bytes meanwhile, and a task called again (as
// after running out of memory) gives the same result.
#include <gtest/gtest.h>

#include "cli/CommandLineOptions.h"
#include "cli/FormatFileCallable.h"
#include "java/JavaFormatterOptions.h"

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

}  // namespace
}  // namespace zd
