// The scan of an edited text derived from the scan of the text before the
// edits must be the scan a fresh scanner makes of the edited text: every
// token, value, comment and comment count, and the toks, tokens and line
// ranges of a JavaInput that walks it. Checked on small texts for the
// shapes string reflow makes, and on the JDK's sources with edits of those
// shapes at many places.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "JdkSample.h"
#include "frontend/lex/JavaScanner.h"
#include "java/JavaInput.h"
#include "testing/ScanComparison.h"

namespace zd::frontend {
namespace {

// Derives the scan of the edited text and compares it, and the input that
// walks it, with fresh ones; false when the derivation gave up.
bool checkDerivation(StringView before, const std::vector<Edit>& edits, const std::string& where) {
  auto edited = std::make_shared<const String>(applyEdits(before, edits));
  std::vector<TextEdit> textEdits = textEditsOf(edits);
  std::unique_ptr<ScannedText> base = completeScan(before);
  // The line map of the base is made, as the tokenizer of the base makes
  // it: the derived scan derives its own.
  base->lineMap()->get();
  std::unique_ptr<ScannedText> derived = ScannedText::derive(std::move(base), *edited, textEdits);
  if (!derived) return false;
  std::unique_ptr<ScannedText> fresh = completeScan(*edited);
  const std::string scans = compareScans(*fresh, *derived);
  EXPECT_EQ(scans, "") << where;
  EXPECT_EQ(derived->lineMap()->get().getLineStarts(), LineMap(*edited).getLineStarts()) << where;
  if (!scans.empty() || !fresh->isCompleteAndClean()) return true;
  EXPECT_EQ(compareTokenized(edited, std::move(fresh), std::move(derived)), "") << where;
  return true;
}

// Edits of the shapes string reflow makes, and some it does not.
TEST(ScanDerivationTest, SmallTextsScanAsFresh) {
  const String text =
      u"package p;\n"
      u"// a comment\n"
      u"class A {\n"
      u"  String s = \"one two three\" + \"four\";\n"
      u"  /** doc @deprecated */ String t = \"a\\n\\tb\";\n"
      u"  String u = \"\"\"\n"
      u"      block\n"
      u"        text\n"
      u"      \"\"\";\n"
      u"  int x = 0x1F + 1_000; // trailing\n"
      u"}\n";
  auto at = [&](StringView s) { return static_cast<int>(text.find(s)); };
  struct Case {
    const char* name;
    std::vector<Edit> edits;
    // An edited text with a lexical error is scanned afresh, for its
    // diagnostics.
    bool clean = true;
  };
  const std::vector<Case> cases = {
      {"a literal split", {{at(u"two"), at(u"two"), u"\" + \""}}},
      {"a literal split over a line break", {{at(u"two"), at(u"two"), u"\"\n      + \""}}},
      {"two literals joined", {{at(u"\" + \"four"), at(u"four"), u""}}},
      {"a text block indented anew",
       {{at(u"\"\"\"\n"), at(u"\"\"\";") + 3, u"\"\"\"\n    block\n      text\n    \"\"\""}}},
      {"an escape cut in two", {{at(u"\\n\\tb") + 1, at(u"\\n\\tb") + 1, u"\" + \""}}, false},
      {"a quote left open", {{at(u"two"), at(u"two"), u"\""}}, false},
      {"a comment opened", {{at(u"two"), at(u"two"), u"\" /* x */ + \""}}},
      {"the first token", {{0, 7, u"package"}}},
      {"before the first token", {{0, 0, u"/* head */ "}}},
      {"the last token", {{at(u"}\n"), at(u"}\n") + 1, u"}\n// tail"}}},
      {"at the end", {{static_cast<int>(text.size()), static_cast<int>(text.size()), u"\n"}}},
      {"a line end removed", {{at(u";\n  /**") + 1, at(u"/**"), u" "}}},
      {"a line comment's end", {{at(u"// trailing") + 11, at(u"// trailing") + 12, u" more\n"}}},
      {"several edits",
       {{at(u"two"), at(u"two"), u"\" + \""},
        {at(u"\" + \"four"), at(u"four"), u""},
        {at(u"b\";"), at(u"b\";"), u"\" +\n      \""}}},
      {"line breaks made and unmade",
       {{at(u"\n// a"), at(u"\n// a") + 1, u"\r"},
        {at(u"\nclass"), at(u"\nclass"), u"\r"},
        {at(u"A {\n"), at(u"A {\n") + 3, u"A {\r\n\r"}}},
      {"edits side by side", {{at(u"one"), at(u"one") + 3, u"1"}, {at(u"one") + 3, at(u"one") + 4, u"_"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(checkDerivation(text, c.edits, c.name), c.clean) << c.name;
    EXPECT_EQ(completeScan(applyEdits(text, c.edits))->isCompleteAndClean(), c.clean) << c.name;
  }
  // Line breaks of "\r" and "\n" made one, and one made two, at either
  // end of an edit.
  const String breaks = u"class A {\r  String s = \"ab\";\r\n}\n";
  const int open = static_cast<int>(breaks.find(u"  String"));
  const int close = static_cast<int>(breaks.find(u"}"));
  EXPECT_TRUE(checkDerivation(breaks, {{open, open + 2, u"\n  "}}, "a break after an edit's start"));
  EXPECT_TRUE(checkDerivation(breaks, {{close - 2, close - 1, u""}}, "a break cut at an edit's start"));
  EXPECT_TRUE(checkDerivation(breaks, {{close - 3, close - 2, u";\n"}}, "a break before an edit's end"));
  // An edit that makes the token before it the start of a comment: the
  // window's first token then starts after that comment, which is its own;
  // with comments before the base token as well, derived alike or given up.
  const String division = u"class A { int x = 1 / 2; }";
  const int div = static_cast<int>(division.find(u'/'));
  EXPECT_TRUE(checkDerivation(division, {{div + 1, div + 1, u"* c */"}}, "a division made a comment"));
  EXPECT_TRUE(checkDerivation(division, {{div + 1, div + 1, u"/"}}, "a division made a line comment"));
  const String commented = u"class A { int x = 1 /* c */ / 2; }";
  const int second = static_cast<int>(commented.rfind(u'/'));
  checkDerivation(commented, {{second + 1, second + 1, u"* d */"}}, "a division after a comment made one");
  // Escapes and the end-of-input character beside an edit: derived alike
  // or given up, never different.
  for (const String& odd :
       {String(u"class A { String s = \"xy\"+\\u0061b; }"), String(u"class A { String s = \"x\\u0079\"; }\x1a"),
        String(u"class A { char c = '\\u0027'; String s = \"xy\"; }")}) {
    const int quote = static_cast<int>(odd.find(u"\"x")) + 2;
    checkDerivation(odd, {{quote, quote, u"\" + \""}}, toUtf8(odd));
    checkDerivation(odd, {{quote - 2, quote - 2, u"\\u0020"}}, toUtf8(odd));
  }
  // A scan of an edited text is derived again, as reflow's later passes do.
  auto once = std::make_shared<const String>(applyEdits(text, cases[0].edits));
  std::unique_ptr<ScannedText> derived = ScannedText::derive(completeScan(text), *once, textEditsOf(cases[0].edits));
  ASSERT_TRUE(derived);
  const std::vector<Edit> more = {
      {static_cast<int>(once->find(u"four")), static_cast<int>(once->find(u"four")), u"\" + \""}};
  const String twice = applyEdits(*once, more);
  std::unique_ptr<ScannedText> again = ScannedText::derive(std::move(derived), twice, textEditsOf(more));
  ASSERT_TRUE(again);
  EXPECT_EQ(compareScans(*completeScan(twice), *again), "");
}

TEST(ScanDerivationTest, GivesUpWhereInDoubt) {
  const String text = u"class A { String s = \"abc\"; }";
  auto scanOf = [](StringView s) { return completeScan(s); };
  const String edited = u"class A { String s = \"a\" + \"bc\"; }";
  const int at = static_cast<int>(text.find(u"bc"));
  // Edits that do not make the edited text, out of order, or none.
  EXPECT_FALSE(ScannedText::derive(scanOf(text), edited, std::vector<TextEdit>{{at, at, 4}}));
  EXPECT_FALSE(ScannedText::derive(scanOf(text), edited, std::vector<TextEdit>{{at, at, 5}, {at - 2, at - 2, 0}}));
  EXPECT_FALSE(ScannedText::derive(scanOf(text), edited, std::vector<TextEdit>{}));
  EXPECT_TRUE(ScannedText::derive(scanOf(text), edited, std::vector<TextEdit>{{at, at, 5}}));
  // A scan that met a lexical error, or that has not reached the end.
  const String broken = u"class A { String s = \"abc; }";
  EXPECT_FALSE(ScannedText::derive(scanOf(broken), broken + u" ", std::vector<TextEdit>{{0, 0, 1}}));
  EXPECT_FALSE(ScannedText::derive(std::make_unique<ScannedText>(text), edited, std::vector<TextEdit>{{at, at, 5}}));
}

// Edits of reflow's shapes at many places of real sources: literals split
// inside, literals joined, line ends changed, the first and the last token
// edited, and several of them at once.
TEST(ScanDerivationTest, JdkSourcesScanAsFresh) {
  const std::filesystem::path jdk = testsupport::findJdk();
  if (jdk.empty()) GTEST_SKIP() << "no JDK 25 found under /usr/lib/jvm; the sample comes from its src.zip";
  const std::filesystem::path sample = testsupport::jdkSample(jdk, ZD_BINARY_DIR);
  if (sample.empty()) GTEST_SKIP() << "could not unpack the JDK's src.zip";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sample / "java.base/java/util")) {
    if (entry.path().extension() == ".java") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  std::mt19937 random(20261228);
  int derived = 0;
  int gaveUp = 0;
  for (const std::filesystem::path& file : files) {
    const String text = testsupport::readSource(file);
    std::unique_ptr<ScannedText> scan = completeScan(text);
    if (!scan->isCompleteAndClean()) continue;
    std::vector<Token> tokens;
    scan->scanner().forEachScannedToken([&](const Token& t) { return tokens.push_back(t), true; });
    std::vector<Edit> candidates;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
      const Token& t = tokens[i];
      if (t.kind == TokenKind::STRINGLITERAL && !t.isTextBlock && t.endPos - t.pos >= 4) {
        const int mid = t.pos + 1 + static_cast<int>(random() % static_cast<unsigned>(t.endPos - t.pos - 2));
        candidates.push_back({mid, mid, u"\" + \""});
        candidates.push_back({mid, mid, u"\"\n            + \""});
      }
      if (t.kind == TokenKind::STRINGLITERAL && i + 2 < tokens.size() && tokens[i + 1].kind == TokenKind::PLUS &&
          tokens[i + 2].kind == TokenKind::STRINGLITERAL && !t.isTextBlock && !tokens[i + 2].isTextBlock) {
        candidates.push_back({t.endPos - 1, tokens[i + 2].pos + 1, u""});
      }
      // A line end after a token: the break taken out, or one put in.
      const int end = t.endPos;
      if (end < static_cast<int>(text.size()) && text[end] == u'\n') {
        candidates.push_back({end, end + 1, u" "});
      } else if (t.kind == TokenKind::COMMA) {
        candidates.push_back({end, end, u"\n"});
      }
    }
    candidates.push_back({tokens.front().pos, tokens.front().endPos, String(tokens.front().value()) + u" "});
    if (tokens.size() >= 2) {
      const Token& last = tokens[tokens.size() - 2];
      candidates.push_back({last.pos, last.endPos, String(StringView(text).substr(last.pos, last.endPos - last.pos))});
    }
    std::shuffle(candidates.begin(), candidates.end(), random);
    // One edit alone, then a few at once, apart from each other.
    for (size_t take : {size_t{1}, size_t{1}, size_t{3}, size_t{8}}) {
      std::vector<Edit> edits;
      for (const Edit& c : candidates) {
        if (edits.size() == take) break;
        const bool apart = std::all_of(edits.begin(), edits.end(),
                                       [&](const Edit& e) { return c.endPos < e.pos || c.pos > e.endPos; });
        if (apart) edits.push_back(c);
      }
      std::rotate(candidates.begin(), candidates.begin() + static_cast<long>(std::min(take, candidates.size())),
                  candidates.end());
      std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.pos < b.pos; });
      if (checkDerivation(text, edits, file.string())) {
        ++derived;
      } else {
        ++gaveUp;
      }
      if (HasFailure()) return;
    }
  }
  // A derivation gives up only in doubt, which these edits seldom raise.
  EXPECT_GT(derived, 20 * gaveUp) << derived << " derived, " << gaveUp << " given up";
}

}  // namespace
}  // namespace zd::frontend
