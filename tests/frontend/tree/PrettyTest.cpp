// The printed form of a tree: equal for texts that differ only in layout,
// comments, escapes or how a string constant is split (with folding), and
// different for texts that mean different things.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

#include "JdkSample.h"
#include "frontend/parse/JavaParser.h"
#include "frontend/tree/Pretty.h"

namespace zd::frontend {
namespace {

// Parses with string folding on. EXPECT does not stop the test, so after a parse error the tree is
// still printed and the caller's comparison still runs.
String printed(StringView text) {
  ParseOptions options;
  options.allowStringFolding = true;
  ParseResult r = parse(text, options);
  EXPECT_FALSE(r.hasErrors()) << toUtf8(text);
  return printTree(r.getCompilationUnit());
}

struct Pair {
  const char16_t* a;
  const char16_t* b;
};

// Test names carry the parameter's text, which stays the same from run to run.
void PrintTo(const Pair& pair, std::ostream* os) { *os << toUtf8(pair.a) << " | " << toUtf8(pair.b); }

class PrettySameTest : public testing::TestWithParam<Pair> {};

TEST_P(PrettySameTest, EqualPrograms) {
  EXPECT_EQ(printed(GetParam().a), printed(GetParam().b)) << toUtf8(GetParam().a);
}

// The pairs with split strings rely on the folding that printed switches on. In the last one the
// chain groups as (x + "a") + "b", so the two literals are not operands of one node, yet they have
// to print as x + "ab". The text block loses its common indentation of six spaces and ends without
// a line break, which leaves a, a line break and b.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrettySameTest,
    testing::Values(
        Pair{u"class A { int f() { return 1; } }", u"class A {\n  // c\n  int f()\n  {\n    return /* x */ 1;\n  }\n}"},
        Pair{u"class A { String s = \"ab\"; }", u"class A { String s = \"a\" + \"b\"; }"},
        Pair{u"class A { String s = \"a\\nb\"; }", u"class A { String s = \"\"\"\n      a\n      b\"\"\"; }"},
        Pair{u"class A { char c = 'A'; }", u"class A { char c = '\\u0041'; }"},
        Pair{u"class A { int x = 0x10; }", u"class A { int x = 16; }"},
        Pair{u"class A { double d = 1.5; }", u"class A { double d = 15e-1; }"},
        Pair{u"class A { String s = x + \"ab\"; }", u"class A { String s = x + \"a\" + \"b\"; }"}));

class PrettyDifferentTest : public testing::TestWithParam<Pair> {};

TEST_P(PrettyDifferentTest, DifferentPrograms) {
  EXPECT_NE(printed(GetParam().a), printed(GetParam().b)) << toUtf8(GetParam().a);
}

// Several pairs differ in one detail that a printer could easily drop: the parentheses that
// override precedence, the space that keeps two minus signs from becoming a decrement, the dots of
// a variable-arity parameter, or the suffix that tells a float or long from a double or int. In
// the third pair the grouping decides which literals can fold, since c joins "b" before "a" is
// added.
INSTANTIATE_TEST_SUITE_P(Cases, PrettyDifferentTest,
                         testing::Values(Pair{u"class A { int x = (a + b) * c; }", u"class A { int x = a + b * c; }"},
                                         Pair{u"class A { String s = \"ab\"; }", u"class A { String s = \"a b\"; }"},
                                         Pair{u"class A { String s = (\"a\" + \"b\") + c; }",
                                              u"class A { String s = \"a\" + (\"b\" + c); }"},
                                         Pair{u"class A { int x = - -y; }", u"class A { int x = --y; }"},
                                         Pair{u"class A { public int x; }", u"class A { private int x; }"},
                                         Pair{u"class A { void f(int... a) {} }", u"class A { void f(int[] a) {} }"},
                                         Pair{u"class A { float f = 1.1f; }", u"class A { double f = 1.1; }"},
                                         Pair{u"class A { long x = 1L; }", u"class A { int x = 1; }"},
                                         Pair{u"class A { @B int x; }", u"class A { @C int x; }"},
                                         Pair{u"enum E { A, B }", u"enum E { B, A }"}));

// Units outside printable ASCII print as a backslash, "u" and four
// lower-case hex digits; the usual escapes keep their short forms.
TEST(PrettyPrintedTest, EscapesUnitsOutsidePrintableAscii) {
  // In the Java text the octal escape for zero ends at the x, which is no octal digit, so the
  // string holds a NUL followed by a plain x. The tab keeps its short escape, while the delete
  // character, just past printable ASCII, takes the long one.
  const std::string out =
      toUtf8(printed(u"class A { String s = \"\\u00e9\\uABCD\\0x\\t\\u007f\"; char c = '\\uffff'; }"));
  EXPECT_NE(out.find("\"\\u00e9\\uabcd\\u0000x\\t\\u007f\""), std::string::npos) << out;
  EXPECT_NE(out.find("'\\uffff'"), std::string::npos) << out;
}

// Numbers print as the C formatting prints them ("%.17g" for a double,
// "%.9g" for a float, as decimal integers otherwise), with a suffix of
// their type: the proof's failure message shows these texts.
TEST(PrettyPrintedTest, NumbersPrintAsTheCFormattingDoes) {
  // The fixed values sit at the limits of the types and where %g changes notation: with 17 digits
  // 1e16 prints in full but 1e17 as 1e+17, and values below 1e-4 take an exponent.
  std::vector<double> doubles = {0.0,
                                 1.0,
                                 0.1,
                                 1.5,
                                 100.0,
                                 1e15,
                                 1e16,
                                 1e17,
                                 1.2e17,
                                 1e-4,
                                 1e-5,
                                 4.9e-324,
                                 2.2250738585072014e-308,
                                 1.7976931348623157e308,
                                 123456789.125,
                                 0.30000000000000004};
  std::vector<float> floats = {0.0f, 1.0f,  0.1f,  3.4028235e38f, 1.4e-45f, 1.17549435e-38f,
                               1e9f, 1e10f, 1e-5f, 16777216.0f};
  std::mt19937_64 random(20261228);
  while (doubles.size() < 1500 || floats.size() < 1500) {
    // A Java literal has no sign, a minus being an operator in front of it, so the sign bit is
    // cleared. The float takes the upper 31 bits, which leaves its own sign bit zero too.
    const uint64_t bits = random() & ~(uint64_t{1} << 63);
    const double d = std::bit_cast<double>(bits);
    const float f = std::bit_cast<float>(static_cast<uint32_t>(bits >> 33));
    // Infinities and NaN have no literal in Java, so those bit patterns are passed over and the
    // loop draws again.
    if (std::isfinite(d) && doubles.size() < 1500) doubles.push_back(d);
    if (std::isfinite(f) && floats.size() < 1500) floats.push_back(f);
  }
  auto format = [](const char* pattern, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, value);
    return std::string(buf);
  };
  std::string source = "class A {\n";
  std::vector<std::string> expected;
  for (size_t k = 0; k < doubles.size(); ++k) {
    // Seventeen significant digits identify a double and nine a float, so the literal parses back
    // to the very value that was formatted.
    source += "double d" + std::to_string(k) + " = " + format("%.17g", doubles[k]) + "d;\n";
    // The D is plain text to snprintf, not part of the conversion. The line break at the end keeps
    // a number from matching the beginning of a longer one.
    expected.push_back("d" + std::to_string(k) + " = " + format("%.17gD", doubles[k]) + "\n");
  }
  for (size_t k = 0; k < floats.size(); ++k) {
    source += "float f" + std::to_string(k) + " = " + format("%.9g", floats[k]) + "f;\n";
    expected.push_back("f" + std::to_string(k) + " = " + format("%.9gF", floats[k]) + "\n");
  }
  // Hexadecimal literals give the negative values.
  const std::pair<const char*, const char*> integers[] = {{"0", "0"},
                                                          {"2147483647", "2147483647"},
                                                          {"0xffffffff", "-1"},
                                                          {"0x80000000", "-2147483648"},
                                                          {"9223372036854775807L", "9223372036854775807L"},
                                                          {"0x8000000000000000L", "-9223372036854775808L"},
                                                          {"0L", "0L"}};
  for (size_t k = 0; k < std::size(integers); ++k) {
    // The literal's suffix chooses the declared type, so 0xffffffff is an int and prints as -1.
    const bool isLong = std::string_view(integers[k].first).ends_with('L');
    source += std::string(isLong ? "long" : "int") + " n" + std::to_string(k) + " = " + integers[k].first + ";\n";
    expected.push_back("n" + std::to_string(k) + " = " + integers[k].second + "\n");
  }
  source += "}\n";
  const std::string out = toUtf8(printed(fromUtf8(source)));
  for (const std::string& line : expected) EXPECT_NE(out.find(line), std::string::npos) << line;
}

// Names of every length print whole, and each line's indentation is two
// spaces a level, however deep.
TEST(PrettyPrintedTest, NamesAndIndentation) {
  std::string source = "class A {\n";
  std::string expected = "class A {";
  std::string nested = "void f() ";
  // Each round adds a field whose name has n letters, bcd-like runs that differ in length and so
  // never clash, and one more opening brace for the method f.
  for (int n = 1; n <= 40; ++n) {
    std::string name;
    for (int k = 0; k < n; ++k) name += static_cast<char>('a' + (n + k) % 26);
    source += "int " + name + ";\n";
    expected += "\n  int " + name;
    nested += "{ ";
  }
  std::string tail = "void f() {";
  // Brace one is the method's body, opened on its own line at level one. Braces 2 to 40 are blocks
  // inside it, so block 2 is indented by 4 spaces and block 40 by 80; they close in reverse order.
  for (int depth = 2; depth <= 40; ++depth) tail += "\n" + std::string(2 * depth, ' ') + "{";
  for (int depth = 40; depth >= 2; --depth) tail += "\n" + std::string(2 * depth, ' ') + "}";
  source += nested + std::string(40, '}') + "\n}\n";
  expected += "\n  " + tail + "\n  }\n}\n";
  EXPECT_EQ(toUtf8(printed(fromUtf8(source))), expected);
}

// Each declaration prints its own modifiers, however many different sets
// follow each other.
TEST(PrettyPrintedTest, ModifierSetsOfManyDeclarations) {
  const char* sets[] = {"private ", "", "public static final ", "final ", "protected ", "static ", "private final "};
  std::string source = "class A {\n";
  std::string expected = "class A {";
  for (int round = 0; round < 3; ++round) {
    for (size_t k = 0; k < std::size(sets); ++k) {
      const std::string name = "f" + std::to_string(round) + "_" + std::to_string(k);
      // Stepping through the seven sets by 1, 2 and then 3 visits each set once a round, as 7 is
      // prime, but with other neighbours: round 1 takes 0, 2, 4, 6, 1, 3, 5. A modifier text
      // carried over from the preceding field would show.
      source += std::string(sets[(k * (round + 1)) % std::size(sets)]) + "int " + name + ";\n";
      expected += "\n  " + std::string(sets[(k * (round + 1)) % std::size(sets)]) + "int " + name;
    }
  }
  source += "}\n";
  expected += "\n}\n";
  EXPECT_EQ(toUtf8(printed(fromUtf8(source))), expected);
}

// The folded print of a tree parsed without folding is the print of the
// tree parsed with it, wherever a chain's literals fold or do not.
void expectFoldedPrintOfParse(StringView text, const std::string& where) {
  ParseResult folded = parse(text, {.allowStringFolding = true});
  ParseResult plain = parse(text, {.allowStringFolding = false});
  EXPECT_EQ(toUtf8(printTree(folded.getCompilationUnit())), toUtf8(printFoldedTree(plain.getCompilationUnit())))
      << where;
}

TEST(PrettyFoldedTest, FoldsAsTheParser) {
  // Only the agreement of the two prints is checked, so the cases need no expected text. They
  // place chains after other operands, inside parentheses, next to operators of other precedence,
  // and in annotations, case labels and lambdas.
  const char16_t* cases[] = {
      u"class A { String s = \"a\" + \"b\" + x + \"c\" + \"d\" + \"e\"; }",
      u"class A { Object o = 1 + 2 + \"a\" + \"b\"; }",
      u"class A { boolean b = x == \"a\" + \"b\"; }",
      u"class A { boolean b = \"a\" + \"b\" instanceof String; }",
      u"class A { String s = a * b + \"a\" + \"b\"; }",
      u"class A { String s = (\"a\" + \"b\") + (\"c\" + \"d\") + \"e\"; }",
      u"class A { String s = x ? \"a\" + \"b\" : \"c\" + \"d\"; }",
      u"class A { void f() { s += \"a\" + \"b\"; g(\"a\" + \"b\", -(\"c\" + \"d\").length()); } }",
      u"class A { String s = \"a\" + -1 + \"b\" + \"\"\"\n  c\n  \"\"\"; }",
      u"@B(\"a\" + \"b\") class A { void f() { switch (x) { case \"a\" + \"b\" -> {} } } }",
      u"class A { Runnable r = () -> h(\"a\" + \"b\" + (String) \"c\" + \"d\"); }",
  };
  for (const char16_t* text : cases) expectFoldedPrintOfParse(text, toUtf8(text));
  std::filesystem::path jdk = testsupport::findJdk();
  std::filesystem::path sample = jdk.empty() ? std::filesystem::path() : testsupport::jdkSample(jdk, ZD_BINARY_DIR);
  // The skip comes after the loop over the fixtures, so they are compared even without a JDK, and
  // a mismatch among them still fails the test.
  if (sample.empty()) GTEST_SKIP() << "no JDK 25 with lib/src.zip under /usr/lib/jvm: the fixtures alone were compared";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sample)) {
    if (entry.path().extension() == ".java") {
      expectFoldedPrintOfParse(testsupport::readSource(entry.path()), entry.path().string());
    }
  }
}

}  // namespace
}  // namespace zd::frontend
