// The printed form of a tree: equal for texts that differ only in layout,
// comments, escapes or how a string constant is split (with folding), and
// different for texts that mean different things.
#include <gtest/gtest.h>

#include <filesystem>

#include "JdkSample.h"
#include "frontend/parse/JavaParser.h"
#include "frontend/tree/Pretty.h"

namespace zd::frontend {
namespace {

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
  const std::string out =
      toUtf8(printed(u"class A { String s = \"\\u00e9\\uABCD\\0x\\t\\u007f\"; char c = '\\uffff'; }"));
  EXPECT_NE(out.find("\"\\u00e9\\uabcd\\u0000x\\t\\u007f\""), std::string::npos) << out;
  EXPECT_NE(out.find("'\\uffff'"), std::string::npos) << out;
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
  if (sample.empty()) GTEST_SKIP() << "no JDK 25 with lib/src.zip under /usr/lib/jvm: the fixtures alone were compared";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sample)) {
    if (entry.path().extension() == ".java") {
      expectFoldedPrintOfParse(testsupport::readSource(entry.path()), entry.path().string());
    }
  }
}

}  // namespace
}  // namespace zd::frontend
