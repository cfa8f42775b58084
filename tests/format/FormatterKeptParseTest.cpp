// A whole text's layout lets its parse go before the layout's peak of
// memory. Where some literal could give a reflow edit, the edits are worked
// out while the parse is at hand and noted for the input, so that reflow of
// an input formatted already asks nothing of a parse for them; where they
// are some, reflow of that input parses it once more. Kept needlessly, a
// parse costs memory through the whole layout.
#include <gtest/gtest.h>

#include "format/Formatter.h"
#include "format/Utils.h"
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

// A ranged layout lets its parse go once walked where string reflow noted
// that nothing reads it after the walk, and lays out what it laid out with
// the parse kept; a comment that wraps has the tree translated anew from a
// parse made again.
TEST(FormatterKeptParse, RangedLayoutLetsTheParseGoWhereNotedAsWalkedOnly) {
  const std::string longComment(120, 'c');
  const std::string texts[] = {
      "class A {\n  void f() {\n    int x =   1;\n  }\n\n  void g() {  int y = 2; }\n}\n",
      "class A {\n  void f() {\n    int x =   1; // " + longComment + " " + longComment + "\n  }\n}\n",
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    auto text = std::make_shared<const String>(fromUtf8(t));
    const int x = static_cast<int>(text->find(u"int x"));
    const std::vector<Range> ranges = {Range::closedOpen(x, x + 5)};
    const String expected = Utils::applyReplacements(*text, Formatter().getFormatReplacements(text, ranges));
    for (bool noted : {false, true}) {
      SCOPED_TRACE(noted);
      Formatter formatter;
      ParseCache& parses = formatter.parses();
      parses.parse(text);  // as the reflower's parse of the text
      if (noted) parses.noteParseWalkedOnly(text);
      EXPECT_EQ(Utils::applyReplacements(*text, formatter.getFormatReplacements(text, ranges)), expected);
      EXPECT_EQ(parses.holds(*text), !noted);
      // The note goes with the layout.
      EXPECT_FALSE(parses.takeParseWalkedOnly(*text));
    }
  }
}

TEST(FormatterKeptParse, WalkedOnlyNoteIsForItsOwnTextAndGoesWhenTaken) {
  ParseCache parses;
  auto text = std::make_shared<const String>(u"class A {}\n");
  auto same = std::make_shared<const String>(*text);  // equal units elsewhere
  parses.noteParseWalkedOnly(text);
  EXPECT_FALSE(parses.takeParseWalkedOnly(*same));
  EXPECT_FALSE(parses.takeParseWalkedOnly(*text));
  parses.noteParseWalkedOnly(text);
  EXPECT_TRUE(parses.takeParseWalkedOnly(*text));
  EXPECT_FALSE(parses.takeParseWalkedOnly(*text));
}

}  // namespace
}  // namespace zd
