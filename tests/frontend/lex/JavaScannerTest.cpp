#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "JdkSample.h"
#include "frontend/lex/JavaScanner.h"
#include "frontend/lex/LineMap.h"
#include "java/JavaInput.h"

namespace zd::frontend {
namespace {

struct ValueCase {
  const char16_t* input;
  TokenKind kind;
  int radix;
  const char16_t* value;
};

class ScannerValueTest : public testing::TestWithParam<ValueCase> {};

// The cooked value of the first token.
TEST_P(ScannerValueTest, Value) {
  const ValueCase& c = GetParam();
  Log log;
  JavaScanner scanner(c.input, log);
  EXPECT_TRUE(log.diagnostics().empty()) << toUtf8(c.input);
  EXPECT_EQ(tokenKindName(scanner.token().kind), tokenKindName(c.kind)) << toUtf8(c.input);
  EXPECT_EQ(scanner.token().radix, c.radix) << toUtf8(c.input);
  EXPECT_EQ(String(scanner.token().value()), String(c.value)) << toUtf8(c.input);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ScannerValueTest,
    testing::Values(ValueCase{u"\\u0061\\uu0062c", TokenKind::IDENTIFIER, 0, u"abc"},
                    ValueCase{u"a\u200bb", TokenKind::IDENTIFIER, 0, u"ab"},
                    ValueCase{u"\\u0069nt", TokenKind::INT, 0, u"int"},
                    ValueCase{u"_", TokenKind::UNDERSCORE, 0, u"_"},
                    ValueCase{u"0x1F_0L", TokenKind::LONGLITERAL, 16, u"1F0"},
                    ValueCase{u"0_17", TokenKind::INTLITERAL, 8, u"017"},
                    ValueCase{u"0b1010", TokenKind::INTLITERAL, 2, u"1010"},
                    ValueCase{u"1_000.5e-3f", TokenKind::FLOATLITERAL, 10, u"1000.5e-3f"},
                    ValueCase{u"0x1.8p3", TokenKind::DOUBLELITERAL, 16, u"1.8p3"},
                    ValueCase{u".5", TokenKind::DOUBLELITERAL, 10, u".5"},
                    ValueCase{u"'\\377'", TokenKind::CHARLITERAL, 0, u"\u00ff"},
                    ValueCase{u"'\\u005c\\u005c'", TokenKind::CHARLITERAL, 0, u"\\"},
                    ValueCase{u"\"a\\tb\\s\\\"\"", TokenKind::STRINGLITERAL, 0, u"a\tb \""},
                    ValueCase{u"\"\"", TokenKind::STRINGLITERAL, 0, u""},
                    ValueCase{u"\"\"\"\n    a\n      b\\\n    c\n    \"\"\"", TokenKind::STRINGLITERAL, 0,
                              u"a\n  bc\n"},
                    ValueCase{u"\"\"\"\r\n  a  \\040\r\n  b\"\"\"", TokenKind::STRINGLITERAL, 0, u"a   \nb"}));
// clang-format on

struct StringCase {
  const char16_t* input;
  TokenKind kind;
  int endPos;
  const char16_t* value;
  // The first diagnostic's code and position, or null.
  const char* code;
  int pos;
};

class ScannerStringTest : public testing::TestWithParam<StringCase> {};

// A string literal's runs of plain characters and of four-digit Unicode
// escapes are read in one go, anything else as before: each form on either
// side of that line, and at the edges of the eight-unit blocks, gives the
// literal's end, value and first diagnostic.
TEST_P(ScannerStringTest, EndValueAndDiagnostic) {
  const StringCase& c = GetParam();
  Log log;
  JavaScanner scanner(c.input, log);
  const Token& t = scanner.token();
  EXPECT_EQ(tokenKindName(t.kind), tokenKindName(c.kind)) << toUtf8(c.input);
  EXPECT_EQ(t.endPos, c.endPos) << toUtf8(c.input);
  EXPECT_EQ(String(t.value()), String(c.value)) << toUtf8(c.input);
  if (c.code == nullptr) {
    EXPECT_TRUE(log.diagnostics().empty()) << toUtf8(c.input);
  } else {
    ASSERT_FALSE(log.diagnostics().empty()) << toUtf8(c.input);
    EXPECT_EQ(log.diagnostics().front().code, c.code) << toUtf8(c.input);
    EXPECT_EQ(log.diagnostics().front().pos, c.pos) << toUtf8(c.input);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, ScannerStringTest,
    testing::Values(
        StringCase{u"\"abcdefghijklmnopq\" x", TokenKind::STRINGLITERAL, 19, u"abcdefghijklmnopq", nullptr, 0},
        StringCase{u"\"ab\\u00e9cdefghijklmn\\u00E9\"", TokenKind::STRINGLITERAL, 28, u"ab\u00e9cdefghijklmn\u00e9", nullptr, 0},
        StringCase{u"\"a\\u00e9bc\"", TokenKind::STRINGLITERAL, 11, u"a\u00e9bc", nullptr, 0},
        StringCase{u"\"\\ud804\\udd0c\\ud804\\udd33\"", TokenKind::STRINGLITERAL, 26, u"\U0001110c\U00011133", nullptr, 0},
        StringCase{u"\"\\u0041\\uu0042\\u0043\"", TokenKind::STRINGLITERAL, 21, u"ABC", nullptr, 0},
        StringCase{u"\"a\\u0009\\tb\\\"c\"", TokenKind::STRINGLITERAL, 15, u"a\t\tb\"c", nullptr, 0},
        // A backslash or a quote from an escape is the literal's own.
        StringCase{u"\"a\\u005cnb\"", TokenKind::STRINGLITERAL, 11, u"a\nb", nullptr, 0},
        StringCase{u"\"a\\u0022 b", TokenKind::STRINGLITERAL, 8, u"a", nullptr, 0},
        StringCase{u"\"\\u005c\\u005c\\u0041\"", TokenKind::STRINGLITERAL, 20, u"\\A", nullptr, 0},
        // An escaped backslash starts no Unicode escape; an odd run does.
        StringCase{u"\"a\\\\u0041\"", TokenKind::STRINGLITERAL, 10, u"a\\u0041", nullptr, 0},
        StringCase{u"\"a\\\\\\u0041\"", TokenKind::STRINGLITERAL, 11, u"a\\A", nullptr, 0},
        // A line end, raw or escaped, leaves the literal unclosed.
        StringCase{u"\"abcdefghij\\u000ab\"", TokenKind::ERROR, 11, u"", "compiler.err.unclosed.str.lit", 0},
        StringCase{u"\"ab\\u000Dc\"", TokenKind::ERROR, 3, u"", "compiler.err.unclosed.str.lit", 0},
        StringCase{u"\"abc\ndef\"", TokenKind::ERROR, 4, u"", "compiler.err.unclosed.str.lit", 0},
        StringCase{u"\"abc\\u00e9", TokenKind::ERROR, 10, u"", "compiler.err.unclosed.str.lit", 0},
        // A broken escape is dropped, with its error, where it breaks.
        StringCase{u"\"a\\u00g9b\"", TokenKind::STRINGLITERAL, 10, u"ag9b", "compiler.err.illegal.unicode.esc", 6},
        StringCase{u"\"abcdefgh\\u004\"", TokenKind::STRINGLITERAL, 15, u"abcdefgh", "compiler.err.illegal.unicode.esc", 14},
        StringCase{u"\"ab\\u00", TokenKind::ERROR, 7, u"", "compiler.err.illegal.unicode.esc", 7},
        StringCase{u"\"a\\qb\"", TokenKind::ERROR, 6, u"", "compiler.err.illegal.esc.char", 3}));
// clang-format on

// A name of every length around the eight-unit blocks, followed by each
// kind of unit that ends it or goes on with it, gives the name the slow
// unit-by-unit reading gives.
TEST(JavaScannerTest, NamesOfEveryLengthAndEnd) {
  struct Follower {
    const char16_t* text;
    const char16_t* valueAfterName;  // what the name's value goes on with
  };
  const Follower followers[] = {{u"", u""},
                                {u" y", u""},
                                {u"+y", u""},
                                {u"\u00e9yz", u"\u00e9yz"},
                                {u"\\u0041yz", u"Ayz"},
                                {u"\u200byz", u"yz"},
                                {u"`y", u""},
                                {u"\u8000y", u"\u8000y"},
                                {u"\uff01y", u""}};
  const String alphabet = u"aZ9_$bQz0AmM";
  for (size_t length = 1; length <= 20; ++length) {
    String name;
    for (size_t i = 0; i < length; ++i) name += alphabet[i % alphabet.size()];
    for (const Follower& f : followers) {
      const String text = u"  " + name + f.text;
      Log log;
      JavaScanner scanner(text, log);
      EXPECT_EQ(scanner.token().kind, TokenKind::IDENTIFIER) << toUtf8(text);
      EXPECT_EQ(String(scanner.token().value()), name + f.valueAfterName) << toUtf8(text);
      EXPECT_EQ(scanner.token().pos, 2) << toUtf8(text);
    }
  }
}

TEST(JavaScannerTest, LookaheadAndComments) {
  Log log;
  String text = u"/** @deprecated */ /* b */ int x; // c";
  JavaScanner scanner(text, log);
  EXPECT_EQ(scanner.token().kind, TokenKind::INT);
  EXPECT_EQ(scanner.token(2).kind, TokenKind::SEMI);
  EXPECT_EQ(scanner.token(10).kind, TokenKind::EOF_);
  ASSERT_EQ(scanner.commentsOf(scanner.token()).size(), 2u);
  const Comment* doc = scanner.docComment(scanner.token());
  ASSERT_NE(doc, nullptr);
  EXPECT_TRUE(doc->deprecated);
  EXPECT_EQ(scanner.rawText(*doc), u"/** @deprecated */");
  scanner.nextToken();
  EXPECT_EQ(scanner.prevToken().kind, TokenKind::INT);
  EXPECT_EQ(scanner.rawText(scanner.token()), u"x");
  scanner.nextToken();
  scanner.nextToken();
  const Token& eof = scanner.token();
  EXPECT_EQ(eof.kind, TokenKind::EOF_);
  EXPECT_EQ(eof.pos, static_cast<int>(text.size()));
  ASSERT_EQ(scanner.commentsOf(eof).size(), 1u);
  EXPECT_EQ(scanner.commentsOf(eof)[0].style, CommentStyle::LINE);
  scanner.nextToken();
  EXPECT_EQ(scanner.token().kind, TokenKind::EOF_);
}

// A token's comments are found from its position, its count kept in a byte
// up to a limit and aside beyond it: every count around that limit, before a
// token scanned ahead of the question and before the next ones and EOF.
TEST(JavaScannerTest, CommentsOfEveryCountAroundTheKeptLimit) {
  for (int n : {1, 2, 254, 255, 256, 600}) {
    String text = u"a";
    for (int i = 0; i < n; ++i) text += i % 2 == 0 ? u"/*c*/" : u"//c\n";
    text += u"\nb /** d */ c";
    for (int i = 0; i < n + 1; ++i) text += u" /*e*/";
    Log log;
    JavaScanner scanner(text, log);
    const std::vector<Token> all = scanner.scanAll();
    ASSERT_EQ(all.size(), 4u) << n;
    const std::vector<size_t> counts = {0, static_cast<size_t>(n), 1, static_cast<size_t>(n) + 1};
    size_t seen = 0;
    for (size_t i = 0; i < all.size(); ++i) {
      std::span<const Comment> comments = scanner.commentsOf(all[i]);
      ASSERT_EQ(comments.size(), counts[i]) << n << " token " << i;
      // Each token has its own comments, in order, and together they are all.
      if (!comments.empty()) {
        EXPECT_EQ(&comments[0], &scanner.comments()[seen]) << n << " token " << i;
      }
      seen += comments.size();
    }
    EXPECT_EQ(seen, scanner.comments().size()) << n;
    EXPECT_EQ(scanner.rawText(scanner.commentsOf(all[1]).back()), n % 2 == 0 ? u"//c" : u"/*c*/") << n;
    EXPECT_EQ(scanner.docComment(all[1]), nullptr) << n;
    ASSERT_NE(scanner.docComment(all[2]), nullptr) << n;
    EXPECT_EQ(scanner.rawText(*scanner.docComment(all[2])), u"/** d */") << n;
  }
}

// A walk of the scanned tokens reads them across chunks as scanAll lists
// them, stops where asked, and leaves the current token where it was.
TEST(JavaScannerTest, WalkOfTheScannedTokens) {
  String text;
  for (int i = 0; i < 600; ++i) text += u"a /*c*/ ";
  Log log;
  JavaScanner scanner(text, log);
  scanner.nextToken();
  const Token* current = &scanner.token();
  scanner.scanToEnd();
  EXPECT_EQ(&scanner.token(), current);
  std::vector<const Token*> walked;
  scanner.forEachScannedToken([&](const Token& t) {
    walked.push_back(&t);
    return true;
  });
  const std::vector<Token> all = scanner.scanAll();
  ASSERT_EQ(walked.size(), all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(walked[i]->pos, all[i].pos) << i;
    EXPECT_EQ(scanner.commentsOf(*walked[i]).size(), i == 0 ? 0u : 1u) << i;
  }
  EXPECT_EQ(walked[1], current);
  size_t stopped = 0;
  scanner.forEachScannedToken([&](const Token&) { return ++stopped < 300; });
  EXPECT_EQ(stopped, 300u);
  EXPECT_EQ(&scanner.token(), current);
}

// Every keyword scans as its kind, and the words next to it as identifiers.
// A scan to the end writes the token list a chunk at a time: from any
// point, and for texts that end just before, at and after a chunk's end, it
// gives what stepping token by token gives.
TEST(JavaScannerTest, ScanToTheEndGivesTheStepwiseTokens) {
  for (int names : {254, 255, 256, 511, 512, 700}) {
    String text;
    for (int i = 0; i < names; ++i) text += i % 3 == 0 ? u"x " : u"y/**/";
    Log stepLog;
    JavaScanner stepped(text, stepLog);
    std::vector<std::pair<int, int>> expected;
    for (;; stepped.nextToken()) {
      expected.emplace_back(stepped.token().pos, stepped.token().endPos);
      if (stepped.token().kind == TokenKind::EOF_) break;
    }
    for (int first : {0, 1, 255, 256, 300}) {
      Log log;
      JavaScanner scanner(text, log);
      for (int i = 0; i < first; ++i) scanner.nextToken();
      scanner.scanToEnd();
      ASSERT_TRUE(scanner.scannedToEnd());
      const std::vector<Token> all = scanner.scanAll();
      ASSERT_EQ(all.size(), expected.size()) << names << " " << first;
      for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(std::make_pair(all[i].pos, all[i].endPos), expected[i]) << names << " " << first << " " << i;
      }
    }
  }
}

TEST(JavaScannerTest, KeywordsAndTheirNeighbours) {
  auto kindOf = [](const String& word) {
    Log log;
    JavaScanner scanner(word, log);
    EXPECT_EQ(scanner.rawText(scanner.token()), word);
    return scanner.token().kind;
  };
  int keywords = 0;
  for (size_t i = 0; i < kTokenKindNames.size(); ++i) {
    const auto kind = static_cast<TokenKind>(i);
    const bool keyword = (kind >= TokenKind::ABSTRACT && kind <= TokenKind::WHILE) || kind == TokenKind::TRUE ||
                         kind == TokenKind::FALSE || kind == TokenKind::NULL_;
    if (!keyword) continue;
    ++keywords;
    String word;
    for (char c : tokenKindName(kind)) word += static_cast<char16_t>(c - 'A' + 'a');
    EXPECT_EQ(kindOf(word), kind) << toUtf8(word);
    String capital = word;
    capital[0] = static_cast<char16_t>(capital[0] - 'a' + 'A');
    // Same first and last units and length, another unit between them.
    if (word.size() > 2) {
      String inner = word;
      inner[1] = inner[1] == u'z' ? u'y' : static_cast<char16_t>(inner[1] + 1);
      EXPECT_EQ(kindOf(inner), TokenKind::IDENTIFIER) << toUtf8(inner);
    }
    for (const String& neighbour : {word + u"x", word + u"_", u"x" + word, u"_" + word, capital}) {
      EXPECT_EQ(kindOf(neighbour), TokenKind::IDENTIFIER) << toUtf8(neighbour);
    }
  }
  EXPECT_EQ(keywords, 53);
  for (const char16_t* word : {u"a", u"z", u"i", u"whiles", u"synchronize", u"$", u"__", u"record", u"var"}) {
    EXPECT_EQ(kindOf(word), TokenKind::IDENTIFIER) << toUtf8(word);
  }
  EXPECT_EQ(kindOf(u"_"), TokenKind::UNDERSCORE);
}

// A "@deprecated" tag counts where it opens a line of a documentation
// comment and ends at white space, a star or the comment's end.
TEST(JavaScannerTest, DeprecatedTag) {
  struct Case {
    const char16_t* comment;
    bool deprecated;
  };
  for (const Case& c : {
           Case{u"/** @deprecated */", true},
           Case{u"/**@deprecated*/", true},
           Case{u"/**\n * Text.\n * @deprecated use b\n */", true},
           Case{u"/**\r\n *\t@deprecated\r\n */", true},
           Case{u"/** @see a\n ** @deprecated */", true},
           Case{u"/** a @deprecated */", false},
           Case{u"/** @deprecatedly */", false},
           Case{u"/** @param a @deprecated\n * @return b */", false},
           Case{u"/** @ deprecated */", false},
           Case{u"/** @@deprecated */", false},
           Case{u"/** no tag at all */", false},
           Case{u"/* @deprecated */", false},
       }) {
    Log log;
    String text = String(c.comment) + u" int x;";
    JavaScanner scanner(text, log);
    const Comment* doc = scanner.docComment(scanner.token());
    EXPECT_EQ(doc != nullptr && doc->deprecated, c.deprecated) << toUtf8(c.comment);
  }
}

TEST(JavaScannerTest, MarkdownCommentRun) {
  Log log;
  String text = u"/// a\n  /// b\n\n/// c\n// d\nx";
  JavaScanner scanner(text, log);
  auto comments = scanner.commentsOf(scanner.token());
  ASSERT_EQ(comments.size(), 3u);
  EXPECT_EQ(comments[0].style, CommentStyle::JAVADOC_LINE);
  EXPECT_EQ(scanner.rawText(comments[0]), u"/// a\n  /// b");
  EXPECT_EQ(scanner.rawText(comments[1]), u"/// c");
  EXPECT_EQ(comments[2].style, CommentStyle::LINE);
}

// Which block comments are documentation comments, as the JDK's compiler
// reads them: "/**/" is one, empty.
TEST(JavaScannerTest, BlockCommentStyles) {
  for (const auto& [comment, style] : {
           std::pair{u"/* a */", CommentStyle::BLOCK},
           std::pair{u"/*/ a */", CommentStyle::BLOCK},
           std::pair{u"/**/", CommentStyle::JAVADOC_BLOCK},
           std::pair{u"/***/", CommentStyle::JAVADOC_BLOCK},
           std::pair{u"/** a */", CommentStyle::JAVADOC_BLOCK},
       }) {
    Log log;
    String text = String(comment) + u" x";
    JavaScanner scanner(text, log);
    auto comments = scanner.commentsOf(scanner.token());
    ASSERT_EQ(comments.size(), 1u) << toUtf8(comment);
    EXPECT_EQ(comments[0].style, style) << toUtf8(comment);
  }
}

struct ErrorCase {
  const char16_t* input;
  int pos;
  const char* code;
  const char16_t* message;
};

class ScannerErrorTest : public testing::TestWithParam<ErrorCase> {};

// The first error reported, as the front end reports it.
TEST_P(ScannerErrorTest, FirstError) {
  const ErrorCase& c = GetParam();
  Log log;
  JavaScanner scanner(c.input, log);
  scanner.scanAll();
  ASSERT_FALSE(log.diagnostics().empty()) << toUtf8(c.input);
  const Diagnostic& d = log.diagnostics().front();
  EXPECT_EQ(d.pos, c.pos) << toUtf8(c.input);
  EXPECT_EQ(d.code, c.code) << toUtf8(c.input);
  EXPECT_EQ(d.message, String(c.message)) << toUtf8(c.input);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScannerErrorTest,
    testing::Values(ErrorCase{u"a \"abc", 2, "compiler.err.unclosed.str.lit", u"unclosed string literal"},
                    ErrorCase{u"a /* abc", 2, "compiler.err.unclosed.comment", u"unclosed comment"},
                    ErrorCase{u"a \"\"\"\n abc", 2, "compiler.err.unclosed.text.block", u"unclosed text block"},
                    ErrorCase{u"\"\"\"abc\"\"\"", 3, "compiler.err.illegal.text.block.open",
                              u"illegal text block open delimiter sequence, missing line terminator"},
                    ErrorCase{u"'' x", 0, "compiler.err.empty.char.lit", u"empty character literal"},
                    ErrorCase{u"'ab'", 0, "compiler.err.unclosed.char.lit", u"unclosed character literal"},
                    ErrorCase{u"'\n'", 0, "compiler.err.illegal.line.end.in.char.lit",
                              u"illegal line end in character literal"},
                    ErrorCase{u"\"\\q\"", 2, "compiler.err.illegal.esc.char", u"illegal escape character"},
                    ErrorCase{u"x # y", 2, "compiler.err.illegal.char", u"illegal character: '#'"},
                    ErrorCase{u"x \u00a0", 2, "compiler.err.illegal.char", u"illegal character: '\\u00a0'"},
                    ErrorCase{u"\U0001F600", 0, "compiler.err.illegal.char", u"illegal character: '\\ud83d\\ude00'"},
                    ErrorCase{u"1e;", 0, "compiler.err.malformed.fp.lit", u"malformed floating-point literal"},
                    ErrorCase{u"1__;", 2, "compiler.err.illegal.underscore", u"illegal underscore"},
                    ErrorCase{u"0x_1", 2, "compiler.err.illegal.underscore", u"illegal underscore"},
                    ErrorCase{u"0x;", 0, "compiler.err.invalid.hex.number",
                              u"hexadecimal numbers must contain at least one hexadecimal digit"},
                    ErrorCase{u"0b;", 0, "compiler.err.invalid.binary.number",
                              u"binary numbers must contain at least one binary digit"},
                    ErrorCase{u"x \\u004 y", 7, "compiler.err.illegal.unicode.esc", u"illegal unicode escape"},
                    ErrorCase{u"\u0660", 0, "compiler.err.illegal.nonascii.digit", u"illegal non-ASCII digit"},
                    ErrorCase{u"a..b", 2, "compiler.err.illegal.dot", u"illegal '.'"}));

TEST(LineMapTest, LinesAndColumns) {
  String text = u"ab\r\n\tc\rd\n\n";
  LineMap map(text);
  EXPECT_EQ(map.getLineCount(), 5);
  EXPECT_EQ(map.getLineNumber(0), 1);
  EXPECT_EQ(map.getLineNumber(3), 1);
  EXPECT_EQ(map.getLineNumber(4), 2);
  EXPECT_EQ(map.getLineNumber(7), 3);
  EXPECT_EQ(map.getLineNumber(9), 4);
  EXPECT_EQ(map.getLineNumber(10), 5);
  EXPECT_EQ(map.getColumnNumber(5), 2);
  EXPECT_EQ(map.getExpandedColumnNumber(5), 9);
  EXPECT_EQ(map.getStartPosition(3), 7);
  EXPECT_EQ(map.getPosition(2, 2), 5);
}

// The line of a position does not depend on the look-ups before it (the
// map remembers the last line found): every position, asked in order, in
// reverse, by strides and twice over, and positions outside the text, get
// the line a plain search of the starts gives.
TEST(LineMapTest, LineNumbersInAnyOrderOfLookUps) {
  const String text = u"a\n\nbc\r\nd\re\n" + String(40, u'f') + u"\n\ngh\n";
  const LineMap map(text);
  const std::vector<int>& starts = map.getLineStarts();
  auto expected = [&](int pos) {
    return std::max(1, static_cast<int>(std::upper_bound(starts.begin(), starts.end(), pos) - starts.begin()));
  };
  const int n = static_cast<int>(text.size());
  std::vector<int> order;
  for (int pos = -2; pos <= n + 2; ++pos) order.push_back(pos);
  for (int pos = n + 2; pos >= -2; --pos) order.push_back(pos);
  for (int stride : {2, 3, 7, 17}) {
    for (int pos = 0; pos <= n; pos += stride) {
      order.push_back(pos);
      order.push_back(pos);
    }
  }
  for (int pos : order) {
    EXPECT_EQ(map.getLineNumber(pos), expected(pos)) << pos;
    if (pos >= 0) {
      EXPECT_EQ(map.getColumnNumber(pos), pos - starts[expected(pos) - 1] + 1) << pos;
    }
  }
  EXPECT_EQ(LineMap(StringView(), std::vector<int>()).getLineNumber(3), 1);
}

// Every mix of line breaks, at every place of an eight-unit block, gives
// the line starts one unit at a time finds.
TEST(LineMapTest, LineStartsOfEveryMixOfBreaks) {
  const std::vector<String> pieces = {u"a", u"\n", u"\r", u"\r\n", u"bcdefg", u"\n\r"};
  for (size_t offset = 0; offset < 9; ++offset) {
    for (size_t a = 0; a < pieces.size(); ++a) {
      for (size_t b = 0; b < pieces.size(); ++b) {
        for (size_t c = 0; c < pieces.size(); ++c) {
          const String text = String(offset, u'x') + pieces[a] + pieces[b] + pieces[c] + String(offset % 4, u'y');
          std::vector<int> expected = {0};
          for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            if (text[i] == u'\n' || text[i] == u'\r') expected.push_back(static_cast<int>(i + 1));
          }
          EXPECT_EQ(LineMap(text).getLineStarts(), expected) << toUtf8(text);
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Differential checks against the JDK's own scanner.

using zd::testsupport::findJdk;

std::filesystem::path jdkSample(const std::filesystem::path& jdk) {
  return zd::testsupport::jdkSample(jdk, ZD_BINARY_DIR);
}

TEST(JavaScannerOracleTest, AgreesWithTheJdk) {
  std::filesystem::path jdk = findJdk();
  if (jdk.empty()) GTEST_SKIP() << "no JDK 25 found under /usr/lib/jvm; the differential check needs one";
  std::filesystem::path sample = jdkSample(jdk);
  if (sample.empty()) GTEST_SKIP() << "could not unpack the JDK's src.zip";
  std::string out = (std::filesystem::path(ZD_BINARY_DIR) / "compare-tokens.out").string();
  std::string command = "ZD_BUILD='" + std::string(ZD_BINARY_DIR) + "' ZD_JDK='" + jdk.string() + "' '" +
                        std::string(ZD_SOURCE_DIR) + "/scripts/compare-tokens' '" + std::string(ZD_TEST_DATA_DIR) +
                        "/frontend/lex/scanner' '" + sample.string() + "' > '" + out + "' 2>&1";
  int status = std::system(command.c_str());
  std::ifstream in(out);
  std::stringstream report;
  report << in.rdbuf();
  EXPECT_EQ(status, 0) << report.str();
}

// Every tok of a real source keeps its text: the toks spell the file.
TEST(JavaScannerOracleTest, ToksSpellTheSource) {
  std::filesystem::path jdk = findJdk();
  if (jdk.empty()) GTEST_SKIP() << "no JDK 25 found under /usr/lib/jvm; the sample comes from its src.zip";
  std::filesystem::path sample = jdkSample(jdk);
  if (sample.empty()) GTEST_SKIP() << "could not unpack the JDK's src.zip";
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sample / "java.base")) {
    if (entry.path().extension() != ".java") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::optional<String> text = decodeUtf8(bytes.str());
    ASSERT_TRUE(text) << entry.path();
    JavaInput input(*text);
    String spelled;
    for (const Tok& tok : input.getToks()) spelled += tok.getSourceText();
    ASSERT_EQ(spelled, *text) << entry.path();
    ASSERT_GT(input.getkN(), 0) << entry.path();
    ++files;
  }
  EXPECT_GT(files, 100);
}

}  // namespace
}  // namespace zd::frontend
