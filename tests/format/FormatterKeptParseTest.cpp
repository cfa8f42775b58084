// A whole text's layout keeps its parse in the task's cache only for a pass
// that may read it: string reflow of an output that is the input itself,
// when some literal could give it an edit. Any other parse is let go before
// the layout's peak of memory; kept needlessly it costs memory, let go
// wrongly it costs a parse made again.
#include <gtest/gtest.h>

#include "format/Formatter.h"
#include "java/ParseCache.h"

namespace zd {
namespace {

struct KeptCase {
  const char* name;
  const char* text;
  bool kept;
};

TEST(FormatterKeptParse, KeepsTheParseOnlyForLiteralsReflowMayChange) {
  const std::string longer(150, 'x');  // than any column limit
  const std::string textBlock = "class A {\n  String s =\n      \"\"\"\n      a\n      \"\"\";\n}\n";
  const std::string longLiteral = "class A {\n  String s =\n      \"" + longer + "\";\n}\n";
  const std::string joinable = "class A {\n  String s = \"a\" + \"b\";\n}\n";
  const std::string quoteInLongComment = "class A {\n  int i; // \"" + longer + "\n}\n";
  const std::string literalBesideLongComment = "class A {\n  String s = \"a\"; // " + longer + "\n}\n";
  const std::string shortLiteral = "class A {\n  String s = \"a\";\n}\n";
  const std::string unusedImport = "import java.util.List;\n\nclass A {}\n";
  const KeptCase cases[] = {
      {"text block", textBlock.c_str(), true},
      {"literal on a long line", longLiteral.c_str(), true},
      {"literals joined by plus", joinable.c_str(), true},
      {"quote in a long comment", quoteInLongComment.c_str(), false},
      {"short literal", shortLiteral.c_str(), false},
      {"short literal on a long line", literalBesideLongComment.c_str(), true},
      {"unused import", unusedImport.c_str(), false},
  };
  for (const KeptCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The case formatted first: its layout then gives back the input.
    auto input = Formatter().formatWhole(std::make_shared<const String>(fromUtf8(c.text)));
    Formatter formatter;
    std::shared_ptr<const String> output = formatter.formatWhole(input);
    ASSERT_EQ(output, input);
    EXPECT_EQ(formatter.parses().holds(*input), c.kept);
    // Kept or not, the output is noted with what unused-import removal
    // asks of its code.
    ASSERT_TRUE(formatter.parses().sameCodeAnswers(*output).has_value());
    EXPECT_EQ(formatter.parses().sameCodeAnswers(*output)->mayRemoveImports, c.text == unusedImport);
  }
}

}  // namespace
}  // namespace zd
