// The reflow scans step over trees whose text holds no double quote. Over
// the end-to-end cases and a sample of the JDK's sources, the pruned walk
// must meet every string literal and every "+" expression holding one that
// the full walk meets, in the same order, under the same ancestors.
#include <gtest/gtest.h>

#include <filesystem>

#include "CaseFile.h"
#include "JdkSample.h"
#include "format/reflow/AncestorScanner.h"
#include "java/JavaParsing.h"

namespace zd::StringWrapper {
namespace {

namespace fs = std::filesystem;
using frontend::Kind;
using frontend::Tree;

// What reflow's scans look at: each string literal and each "+" expression,
// with the trees above it.
class RecordingScanner : public AncestorScanner {
 public:
  using AncestorScanner::AncestorScanner;

  void visitLiteral(frontend::LiteralTree* literal) override {
    if (literal->getKind() == Kind::STRING_LITERAL) record();
  }
  void visitBinary(frontend::BinaryTree* tree) override {
    if (tree->getKind() == Kind::PLUS) record();
    AncestorScanner::visitBinary(tree);
  }

  std::vector<std::vector<const Tree*>> seen;

 private:
  void record() {
    std::vector<const Tree*> chain;
    for (frontend::TreePathPtr path = currentPath(); path; path = path->getParentPath())
      chain.push_back(path->getLeaf());
    seen.push_back(std::move(chain));
  }
};

// Drops the "+" expressions that hold no quote: the pruned walk may step
// over them, and reflow does nothing with them.
std::vector<std::vector<const Tree*>> withLiterals(const std::vector<std::vector<const Tree*>>& seen, StringView text) {
  std::vector<std::vector<const Tree*>> out;
  for (const auto& chain : seen) {
    const Tree* leaf = chain.front();
    if (leaf->getKind() == Kind::PLUS &&
        text.substr(leaf->getStartPosition(), leaf->getEndPosition() - leaf->getStartPosition()).find(u'"') ==
            StringView::npos) {
      continue;
    }
    out.push_back(chain);
  }
  return out;
}

// Compares the walks over one text; false when it does not parse.
bool comparesEqual(const String& text, const std::string& name) {
  frontend::ParseOptions options;
  options.allowStringFolding = false;
  options.keepDocComments = true;
  frontend::ParseResult parsed = frontend::parse(text, options);
  for (const frontend::Diagnostic& d : parsed.getDiagnostics()) {
    if (JavaParsing::errorDiagnostic(d)) return false;
  }
  RecordingScanner full;
  full.scan(parsed.getCompilationUnit());
  RecordingScanner pruned{StringView(text)};
  pruned.scan(parsed.getCompilationUnit());
  EXPECT_EQ(withLiterals(full.seen, text), withLiterals(pruned.seen, text)) << name;
  return true;
}

// The finder keeps its last answer; asked in any order, it answers as a
// plain search from each position would.
TEST(AncestorScannerPruningTest, QuoteFinderAnswersAsASearch) {
  const String text = u"a \"b\" '\"' \"\"\" x";
  auto search = [&](size_t from) { return std::min(text.find(u'"', from), text.size()); };
  QuoteFinder finder(text);
  unsigned seed = 5;
  for (int round = 0; round < 500; ++round) {
    seed = seed * 1103515245u + 12345u;
    // Forward, back and the same position again, in no order.
    const size_t from = (seed >> 16) % (text.size() + 2);
    ASSERT_EQ(finder.firstFrom(from), search(from)) << from;
  }
  QuoteFinder none(u"int x;");
  EXPECT_EQ(none.firstFrom(0), 6u);
  EXPECT_EQ(none.firstFrom(6), 6u);
}

TEST(AncestorScannerPruningTest, SharedModifiersAndTypesOfVariableLists) {
  // The second variable of each list visits annotations with literals that
  // stand before its own text.
  const String text =
      u"class A {\n"
      u"  @B(\"x\") int a, b;\n"
      u"  void f() {\n"
      u"    @B(\"y\") int c = 1, d = 2;\n"
      u"    for (@B(\"z\") int i = 0, j = 1; ; ) {}\n"
      u"    if (c > 0) { String s = \"a\" + \"b\", t; }\n"
      u"    int e = 1 + 2;\n"
      u"  }\n"
      u"  @B(\"m\") void g() { h(1 + 2); }\n"
      u"}\n";
  ASSERT_TRUE(comparesEqual(text, "fixture"));
}

// Expressions, types and annotations are stepped over too: where the
// parser makes trees of its own (enum constants, records, anonymous
// classes, lambdas), their literals are still all met.
TEST(AncestorScannerPruningTest, TreesThatTheParserMakes) {
  const String text =
      u"enum E {\n"
      u"  A(\"a\" + 1), B(2) { String f() { return \"b\"; } }, C;\n"
      u"  E(Object o) {}\n"
      u"  E() {}\n"
      u"}\n"
      u"record R(@B(\"c\") int x, String[] y) {\n"
      u"  R { if (x < 0) throw new IllegalArgumentException(\"d\" + x); }\n"
      u"  @B(\"e\") R(int x) { this(x, new String[] {\"f\", g(1 + 2)}); }\n"
      u"}\n"
      u"class F {\n"
      u"  String s[] = {\"g\"}, t = h(1).k(\"h\");\n"
      u"  Object o = new Object() { String m() { return (String) (Object) \"i\"; } };\n"
      u"  java.util.function.Function<String, @B(\"j\") String> f = (@B(\"k\") var v) -> v + \"l\";\n"
      u"  int n = switch (s.length) { case 1 -> { yield \"m\".length(); } default -> 0; };\n"
      u"  @B(value = {\"n\", \"o\"}) int[] p = new int[g(\"p\")], q @B(\"q\") [];\n"
      u"  String r = \"\"\"\n      r\n      \"\"\" + x.y(z -> z + 1) + 'c' + (char) 1;\n"
      u"}\n";
  ASSERT_TRUE(comparesEqual(text, "fixture"));
}

TEST(AncestorScannerPruningTest, CasesAndJdkSample) {
  int compared = 0;
  for (const auto& dir : fs::directory_iterator(fs::path(ZD_TEST_DATA_DIR) / "cases")) {
    // The command-line cases are files of another shape.
    if (!dir.is_directory() || dir.path().filename() == "cli") continue;
    for (const cases::CaseFile& c : cases::readCaseFiles(dir.path(), ".txt")) {
      if (comparesEqual(c.input, c.path.string())) ++compared;
      if (comparesEqual(c.expected, c.path.string())) ++compared;
    }
  }
  fs::path jdk = testsupport::findJdk();
  fs::path sample = jdk.empty() ? fs::path() : testsupport::jdkSample(jdk, ZD_BINARY_DIR);
  if (sample.empty())
    GTEST_SKIP() << "no JDK 25 with lib/src.zip under /usr/lib/jvm; compared " << compared << " cases";
  for (const auto& entry : fs::recursive_directory_iterator(sample)) {
    if (entry.path().extension() == ".java")
      comparesEqual(testsupport::readSource(entry.path()), entry.path().string());
  }
}

}  // namespace
}  // namespace zd::StringWrapper
