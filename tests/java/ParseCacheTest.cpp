#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "base/RangeMap.h"
#include "frontend/tree/Pretty.h"
#include "java/ParseCache.h"

namespace zd {
namespace {

TEST(ParseCacheTest, TheSameTextGetsTheSameParse) {
  ParseCache cache;
  String text = u"class A { int x = 1 + 2; }";
  ParseCache::Parse first = cache.parse(text);
  ParseCache::Parse again = cache.parse(String(text));
  EXPECT_EQ(first.get(), again.get());
  ParseCache::Parse other = cache.parse(u"class B {}");
  EXPECT_NE(other.get(), first.get());
  // Only the last text is kept; the first parse lives on with its holders.
  EXPECT_NE(cache.parse(text).get(), first.get());
  EXPECT_EQ(frontend::printTree(first->getCompilationUnit()), frontend::printTree(again->getCompilationUnit()));
}

TEST(ParseCacheTest, TheParseOwnsItsText) {
  ParseCache cache;
  ParseCache::Parse parsed;
  {
    String text = u"class A { void f() { g(\"s\"); } }";
    parsed = cache.parse(text);
    text.assign(text.size(), u'x');
  }
  EXPECT_EQ(frontend::printTree(parsed->getCompilationUnit()),
            frontend::printTree(frontend::parse(u"class A { void f() { g(\"s\"); } }").getCompilationUnit()));
}

// The passes of a task hand one text along: a parse of a shared text views
// it, and a view of a text the cache holds finds its parse or shares it.
TEST(ParseCacheTest, ASharedTextIsViewedNotCopied) {
  ParseCache cache;
  auto text = std::make_shared<const String>(u"class A { int x; }");
  ParseCache::Parse parsed = cache.parse(text);
  EXPECT_EQ(parsed->getCompilationUnit()->getSourceText().data(), text->data());
  EXPECT_EQ(cache.parse(StringView(*text)).get(), parsed.get());
  EXPECT_EQ(cache.parse(String(*text)).get(), parsed.get()) << "the same units elsewhere";

  auto noted = std::make_shared<const String>(u"class A {\n  int x;\n}\n");
  cache.noteSameCode(noted, parsed);
  EXPECT_EQ(cache.sameCodeParse(String(*noted)).get(), parsed.get());
  ParseCache::Parse ofNoted = cache.parse(StringView(*noted));
  EXPECT_EQ(ofNoted->getCompilationUnit()->getSourceText().data(), noted->data());
  EXPECT_EQ(cache.sameCodeParse(*noted), nullptr) << "the note went with the parse it was made for";
  EXPECT_EQ(frontend::printTree(ofNoted->getCompilationUnit()), frontend::printTree(parsed->getCompilationUnit()));
}

TEST(ParseCacheTest, ErrorsAreLeftToTheCaller) {
  ParseCache cache;
  ParseCache::Parse parsed = cache.parse(u"class {");
  EXPECT_TRUE(parsed->hasErrors());
  EXPECT_EQ(cache.parse(u"class {").get(), parsed.get());
}

TEST(ParseCacheTest, ASameCodeNoteGoesWithItsParse) {
  ParseCache cache;
  ParseCache::Parse parsed = cache.parse(u"class A{int x;}");
  // Only the last parse takes a note.
  cache.parse(u"class B {}");
  cache.noteSameCode(u"class A {}", parsed);
  EXPECT_EQ(cache.sameCodeParse(u"class A {}"), nullptr) << "noted for a parse that is no longer the last";
  ParseCache::Parse last = cache.parse(u"class A{int x;}");
  cache.noteSameCode(u"class A {\n  int x;\n}\n", last);
  cache.noteSameCode(u"class A {\n  int x;\n}\n", parsed);
  EXPECT_EQ(cache.sameCodeParse(u"class A {\n  int x;\n}\n").get(), last.get());
  EXPECT_EQ(cache.sameCodeParse(u"class A {\n  int y;\n}\n"), nullptr);
  // The same text parsed again keeps the note; another text drops it.
  cache.parse(u"class A{int x;}");
  EXPECT_EQ(cache.sameCodeParse(u"class A {\n  int x;\n}\n").get(), last.get());
  cache.parse(u"class C {}");
  EXPECT_EQ(cache.sameCodeParse(u"class A {\n  int x;\n}\n"), nullptr);
}

TEST(ParseCacheTest, AParseLetGoLeavesOnlyTheAnswersNoted) {
  ParseCache cache;
  ParseCache::Parse other = cache.parse(u"class B {}");
  ParseCache::Parse parsed = cache.parse(u"class A{int x;}");
  // Only the last parse is let go.
  cache.letGo(other);
  EXPECT_TRUE(cache.holds(u"class A{int x;}"));
  cache.noteSameCode(u"class A {\n  int x;\n}\n", parsed);
  cache.letGo(parsed);
  EXPECT_FALSE(cache.holds(u"class A{int x;}"));
  EXPECT_EQ(cache.sameCodeParse(u"class A {\n  int x;\n}\n"), nullptr) << "the note goes with its parse";
  EXPECT_NE(cache.parse(u"class A{int x;}").get(), parsed.get()) << "parsed anew";

  const String formatted = u"class A {\n  int x;\n}\n";
  cache.noteSameCode(std::make_shared<const String>(formatted), ParseCache::CodeAnswers{false});
  std::optional<ParseCache::CodeAnswers> answers = cache.sameCodeAnswers(formatted);
  ASSERT_TRUE(answers.has_value());
  EXPECT_FALSE(answers->mayRemoveImports);
  // The answers stand in for a parse that is gone: none is handed out.
  EXPECT_EQ(cache.sameCodeParse(formatted), nullptr);
  EXPECT_FALSE(cache.sameCodeAnswers(u"class A {}").has_value());
  // A note with a parse replaces the answers; a new parse drops them.
  ParseCache::Parse last = cache.parse(u"class A{int x;}");
  cache.noteSameCode(formatted, last);
  EXPECT_FALSE(cache.sameCodeAnswers(formatted).has_value());
  EXPECT_EQ(cache.sameCodeParse(formatted).get(), last.get());
  cache.noteSameCode(std::make_shared<const String>(formatted), ParseCache::CodeAnswers{true});
  cache.parse(u"class C {}");
  EXPECT_FALSE(cache.sameCodeAnswers(formatted).has_value());
}

// Reflow's edits noted for a text answer only that text, with the column
// limit and indent width they were worked out for; the note outlives the
// parse let go and goes with the parse of another text.
TEST(ParseCacheTest, NotedReflowEditsAnswerOnlyTheirText) {
  const String text = u"class A { String s = \"a\" + \"b\"; }";
  String oneUnitOff = text;
  oneUnitOff[oneUnitOff.find(u'b')] = u'c';
  RangeMap<String> edits;
  edits.put(Range::closedOpen(21, 32), u"\"ab\"");
  ParseCache cache;
  ParseCache::Parse parsed = cache.parse(text);
  EXPECT_FALSE(cache.reflowEdits(text, 100, 4).has_value()) << "nothing noted yet";
  cache.noteReflowEdits(std::make_shared<const String>(text), 100, 4, edits);
  cache.letGo(parsed);
  struct Asked {
    const char* name;
    String text;
    int limit;
    int indent;
    bool answered;
  };
  const Asked asked[] = {
      {"the same units elsewhere", String(text), 100, 4, true},
      {"a text one unit off", oneUnitOff, 100, 4, false},
      {"a shorter text", text.substr(0, text.size() - 1), 100, 4, false},
      {"another column limit", text, 120, 4, false},
      {"another indent width", text, 100, 8, false},
  };
  for (const Asked& a : asked) {
    SCOPED_TRACE(a.name);
    std::optional<RangeMap<String>> noted = cache.reflowEdits(a.text, a.limit, a.indent);
    ASSERT_EQ(noted.has_value(), a.answered);
    if (noted) {
      EXPECT_EQ(noted->asMapOfRanges(), edits.asMapOfRanges());
    }
  }
  // No edits is an answer too; a parse of the same text keeps the note,
  // one of another text drops it.
  cache.noteReflowEdits(std::make_shared<const String>(text), 100, 4, {});
  cache.parse(text);
  ASSERT_TRUE(cache.reflowEdits(text, 100, 4).has_value());
  EXPECT_TRUE(cache.reflowEdits(text, 100, 4)->isEmpty());
  cache.parse(oneUnitOff);
  EXPECT_FALSE(cache.reflowEdits(text, 100, 4).has_value());
}

TEST(ParseCacheTest, PrintedTreesAreKeptByText) {
  ParseCache cache;
  int calls = 0;
  auto print = [&calls](StringView text) {
    ++calls;
    return String(text) + u"!";
  };
  EXPECT_EQ(cache.printedFoldedTree(u"a", print), u"a!");
  EXPECT_EQ(cache.printedFoldedTree(u"a", print), u"a!");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cache.printedFoldedTree(u"b", print), u"b!");
  EXPECT_EQ(cache.printedFoldedTree(u"a", print), u"a!");
  EXPECT_EQ(calls, 3);
  auto failing = [](StringView) -> String { throw std::runtime_error("no"); };
  EXPECT_THROW(cache.printedFoldedTree(u"c", failing), std::runtime_error);
  EXPECT_EQ(cache.printedFoldedTree(u"a", print), u"a!");
  EXPECT_EQ(calls, 3);
  // Asked without a print, the cache hands out only the tree it holds.
  ASSERT_NE(cache.heldPrintedFoldedTree(u"a"), nullptr);
  EXPECT_EQ(*cache.heldPrintedFoldedTree(u"a"), u"a!");
  EXPECT_EQ(cache.heldPrintedFoldedTree(u"b"), nullptr);
  EXPECT_EQ(calls, 3);
}

std::unique_ptr<frontend::ScannedText> scannedToEnd(const String& text) {
  auto scan = std::make_unique<frontend::ScannedText>(text);
  scan->scanner().scanAll();
  return scan;
}

// A folded print that notes in `scans` whether it was handed a scan.
auto foldedPrint(std::vector<bool>& scans) {
  return [&scans](StringView t, frontend::ScannedText* scan) {
    scans.push_back(scan != nullptr);
    frontend::ParseOptions options;
    options.allowStringFolding = true;
    return frontend::printTree(frontend::parse(t, options, scan).getCompilationUnit());
  };
}

// A scan kept with a parse goes to the first folded print of the same text
// and to no other; a folded parse walking it prints what a fresh one does.
TEST(ParseCacheTest, AKeptScanGoesToTheFoldedPrintOfItsText) {
  auto text = std::make_shared<const String>(u"class A { String s = \"a\" + \"b\" + 1; }");
  auto other = std::make_shared<const String>(u"class B {}");
  ParseCache cache;
  std::vector<bool> scans;
  auto print = foldedPrint(scans);
  cache.parse(text, scannedToEnd(*text), true);
  String walked = *cache.printedFoldedTree(other, print);  // another text: no scan
  walked = *cache.printedFoldedTree(text, print);          // its text: the scan
  cache.printedFoldedTree(other, print);
  // The walk leaves the scan kept for the next reader of the same units.
  String again = *cache.printedFoldedTree(std::make_shared<const String>(*text), print);
  EXPECT_EQ(scans, (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(walked, again);
  EXPECT_EQ(walked, frontend::printTree(frontend::parse(*text, {.allowStringFolding = true}).getCompilationUnit()));

  // Another parse or dropScan lets it go; without keepScan nothing is kept.
  scans.clear();
  cache.parse(text, scannedToEnd(*text), true);
  cache.dropScan();
  cache.printedFoldedTree(other, print);
  cache.printedFoldedTree(text, print);
  cache.parse(other, scannedToEnd(*other), true);
  cache.parse(text, scannedToEnd(*text), false);
  cache.printedFoldedTree(other, print);
  cache.printedFoldedTree(text, print);
  EXPECT_EQ(scans, (std::vector<bool>{false, false, false, false}));
}

// A scan kept without a parse (a pre-test's that found nothing to change)
// goes to the folded print of its text; one that is not clean is not kept.
TEST(ParseCacheTest, AScanKeptWithoutAParseGoesToThePrintOfItsText) {
  auto text = std::make_shared<const String>(u"class A { String s = \"a\" + 1; }");
  auto broken = std::make_shared<const String>(u"class B { char c = ''; }");
  ParseCache cache;
  std::vector<bool> scans;
  auto print = foldedPrint(scans);
  cache.keepScan(text, scannedToEnd(*text));
  String walked = *cache.printedFoldedTree(text, print);
  String fresh = *cache.printedFoldedTree(std::make_shared<const String>(u"class C {}"), print);
  fresh = *cache.printedFoldedTree(std::make_shared<const String>(*text), print);
  cache.keepScan(broken, scannedToEnd(*broken));
  cache.printedFoldedTree(broken, print);
  cache.keepScan(text, scannedToEnd(*text));
  cache.dropScan();
  cache.printedFoldedTree(std::make_shared<const String>(u"class D {}"), print);
  cache.printedFoldedTree(text, print);
  EXPECT_EQ(scans, (std::vector<bool>{true, false, true, false, false, false}));
  EXPECT_EQ(walked, fresh);
}

// A scan goes to a tokenizer only for the very text it was made of, and
// once: a copy of the units finds none.
TEST(ParseCacheTest, AKeptScanIsTakenOnlyForItsOwnText) {
  auto text = std::make_shared<const String>(u"class A { int x; }");
  ParseCache cache;
  EXPECT_EQ(cache.takeScan(text), nullptr);
  cache.keepScan(text, scannedToEnd(*text));
  EXPECT_EQ(cache.takeScan(std::make_shared<const String>(*text)), nullptr) << "equal units elsewhere";
  std::unique_ptr<frontend::ScannedText> taken = cache.takeScan(text);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->scanner().text().data(), text->data());
  EXPECT_EQ(cache.takeScan(text), nullptr) << "taken once";

  // A parse of the text already parsed keeps the scan handed with it when
  // none is kept, for the next reader; without keepScan it goes.
  cache.parse(text, std::move(taken), true);
  cache.parse(text, scannedToEnd(*text), true);
  taken = cache.takeScan(text);
  ASSERT_NE(taken, nullptr);
  cache.parse(text, std::move(taken), false);
  EXPECT_EQ(cache.takeScan(text), nullptr);
  // A parse of another text lets the kept one go.
  cache.parse(text, scannedToEnd(*text), true);
  cache.parse(std::make_shared<const String>(u"class B {}"), nullptr, true);
  EXPECT_EQ(cache.takeScan(text), nullptr);
}

// Once the folded tree of a text is printed, a parse of that text keeps no
// scan: the print it was kept for has come. Other texts keep theirs.
TEST(ParseCacheTest, NoScanIsKeptForATextPrintedAlready) {
  auto text = std::make_shared<const String>(u"class A { String s = \"a\" + 1; }");
  auto other = std::make_shared<const String>(u"class B {}");
  ParseCache cache;
  std::vector<bool> scans;
  auto print = foldedPrint(scans);
  cache.printedFoldedTree(text, print);
  cache.parse(text, scannedToEnd(*text), true);
  EXPECT_EQ(cache.takeScan(text), nullptr) << "a new parse";
  cache.parse(text, scannedToEnd(*text), true);
  EXPECT_EQ(cache.takeScan(text), nullptr) << "the last parse";
  cache.parse(other, scannedToEnd(*other), true);
  EXPECT_NE(cache.takeScan(other), nullptr);
  // The same units elsewhere are another text to the rule.
  auto copy = std::make_shared<const String>(*text);
  cache.parse(copy, scannedToEnd(*copy), true);
  EXPECT_NE(cache.takeScan(copy), nullptr);
}

}  // namespace
}  // namespace zd
