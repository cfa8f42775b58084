// A whole text's layout lets its parse go before the layout's peak of
// memory. Where some literal could give a reflow edit, the edits are worked
// out while the parse is at hand and noted for the input, so that reflow of
// an input formatted already asks nothing of a parse for them; where they
// are some, reflow of that input parses it once more. Kept needlessly, a
// parse costs memory through the whole layout.
#include <gtest/gtest.h>

#include "format/Formatter.h"
#include "format/reflow/StringWrapper.h"
#include "java/ParseCache.h"

namespace zd {
namespace {

struct NotedCase {
  const char* name;
  const char* text;
  bool edits;  // reflow has edits for the formatted text
  bool noted;  // the reflow edits were worked out ahead
};

TEST(FormatterKeptParse, LetsTheParseGoWithTheReflowEditsNoted) {
  const std::string longer(150, 'x');  // than any column limit, and no place to split it
  const std::string words =
      "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
      "fifteen sixteen seventeen eighteen nineteen twenty";
  const std::string textBlock = "class A {\n  String s =\n      \"\"\"\n      a\n      \"\"\";\n}\n";
  const std::string longLiteral = "class A {\n  String s =\n      \"" + longer + "\";\n}\n";
  const std::string splitLiteral = "class A {\n  String s =\n      \"" + words + "\";\n}\n";
  const std::string joinable = "class A {\n  String s = \"a\" + \"b\";\n}\n";
  const std::string quoteInLongComment = "class A {\n  int i; // \"" + longer + "\n}\n";
  const std::string literalBesideLongComment = "class A {\n  String s = \"a\"; // " + longer + "\n}\n";
  const std::string shortLiteral = "class A {\n  String s = \"a\";\n}\n";
  const std::string unusedImport = "import java.util.List;\n\nclass A {}\n";
  const NotedCase cases[] = {
      {"text block", textBlock.c_str(), true, true},
      {"literal on a long line that cannot be split", longLiteral.c_str(), false, true},
      {"literal on a long line that can be split", splitLiteral.c_str(), true, true},
      {"literals joined by plus", joinable.c_str(), true, true},
      {"quote in a long comment", quoteInLongComment.c_str(), false, false},
      {"short literal", shortLiteral.c_str(), false, false},
      {"short literal on a long line", literalBesideLongComment.c_str(), false, true},
      {"unused import", unusedImport.c_str(), false, false},
  };
  for (const NotedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The case formatted first: its layout then gives back the input.
    auto input = Formatter().formatWhole(std::make_shared<const String>(fromUtf8(c.text)));
    Formatter formatter;
    std::shared_ptr<const String> output = formatter.formatWhole(input);
    ASSERT_EQ(output, input);
    ParseCache& parses = formatter.parses();
    EXPECT_FALSE(parses.holds(*input));
    // Kept or not, the output is noted with what unused-import removal
    // asks of its code.
    ASSERT_TRUE(parses.sameCodeAnswers(*output).has_value());
    EXPECT_EQ(parses.sameCodeAnswers(*output)->mayRemoveImports, c.text == unusedImport);

    const int limit = formatter.options().maxLineLength();
    const int indent = 4 * formatter.options().indentationMultiplier();
    std::optional<StringWrapper::ReflowEdits> noted = parses.reflowEdits(*input, limit, indent);
    ASSERT_EQ(noted.has_value(), c.noted);
    if (!noted) continue;
    EXPECT_EQ(noted->isEmpty(), !c.edits);
    // Reflow answers from the note, and parses nothing for it.
    EXPECT_EQ(StringWrapper::getReflowReplacements(limit, indent, input, &parses).asMapOfRanges(),
              noted->asMapOfRanges());
    EXPECT_FALSE(parses.holds(*input));
    // The note holds what reflow works out of a parse of its own.
    EXPECT_EQ(StringWrapper::getReflowReplacements(limit, indent, *input).asMapOfRanges(), noted->asMapOfRanges());
    // Reflow of the input as formatted, its parse made anew, gives what
    // reflow over parses of its own gives.
    const StringWrapper::Source wrapped = StringWrapper::wrapFormatted(limit, StringWrapper::Source(input), formatter);
    const StringWrapper::Source fresh =
        StringWrapper::wrap(limit, StringWrapper::Source(String(*input)), Formatter(), false);
    EXPECT_EQ(wrapped.text(), fresh.text());
    EXPECT_EQ(sameText(wrapped.text(), *input), !c.edits);
  }
}

}  // namespace
}  // namespace zd
