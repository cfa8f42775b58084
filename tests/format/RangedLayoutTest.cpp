// A ranged format call leaves out of its layout the splits that cannot
// change the lines it keeps (doc::RangedLayout). Over the end-to-end cases
// and a sample of the JDK's sources, with ranges of one character and of a
// few lines at spread positions, alone and together, its replacements must
// be those of the whole document laid out; and a kept layout answers other
// ranges either as a full layout would or not at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "CaseFile.h"
#include "JdkSample.h"
#include "base/FormatterException.h"
#include "format/Formatter.h"

namespace zd {
namespace {

namespace fs = std::filesystem;

std::vector<std::vector<Range>> rangeSets(const String& text, int positions) {
  const int n = length(text);
  std::vector<std::vector<Range>> sets;
  if (n < 2) return sets;
  for (int i = 1; i <= positions; ++i) {
    int p = std::min(n - 1, static_cast<int>(static_cast<int64_t>(n) * i / (positions + 1)));
    sets.push_back({Range::closedOpen(p, p + 1)});
    sets.push_back({Range::closedOpen(p, std::min(n, p + 300))});
  }
  // Two far apart at once, as reflow asks for its edits.
  if (n >= 10) {
    sets.push_back({Range::closedOpen(n / 5, n / 5 + 1), Range::closedOpen(4 * n / 5, std::min(n, 4 * n / 5 + 40))});
  }
  return sets;
}

// Compares both paths over the range sets of one text; false when it does
// not format.
bool comparesEqual(const Formatter& formatter, const String& text, const std::string& name, int positions) {
  const auto shared = std::make_shared<const String>(text);
  const std::vector<std::vector<Range>> sets = rangeSets(text, positions);
  for (size_t s = 0; s < sets.size(); ++s) {
    std::vector<Replacement> full;
    try {
      full = formatter.getFormatReplacementsLayingOutAll(text, sets[s]);
    } catch (const FormatterException&) {
      return false;
    }
    std::shared_ptr<const Formatter::Layout> kept;
    EXPECT_EQ(formatter.getFormatReplacements(shared, sets[s], kept), full) << name << " set " << s;
    if (!kept) continue;
    // The next set, answered by the layout of this one where it can be.
    const std::vector<Range>& other = sets[(s + 1) % sets.size()];
    std::optional<std::vector<Replacement>> again = kept->formatReplacements(other);
    if (again) {
      EXPECT_EQ(*again, formatter.getFormatReplacementsLayingOutAll(text, other)) << name << " again " << s;
    }
  }
  return true;
}

TEST(RangedLayoutTest, LeavesOutWhatIsAwayFromTheRanges) {
  String text = u"class A {\n";
  for (int i = 0; i < 30; ++i) {
    String n = toString16(i);
    text += u"  @Deprecated int f" + n + u" = " + n + u";\n";
    text += u"  void m" + n + u"(int a) {\n    if (a > 0) {\n      g(a, \"s" + n + u"\" + \"t\");\n    }\n  }\n\n";
  }
  text += u"}\n";
  Formatter formatter;
  const auto shared = std::make_shared<const String>(text);
  const int middle = static_cast<int>(text.find(u"m15("));
  const std::vector<Range> ranges = {Range::closedOpen(middle, middle + 1)};
  std::shared_ptr<const Formatter::Layout> kept;
  EXPECT_EQ(formatter.getFormatReplacements(shared, ranges, kept),
            formatter.getFormatReplacementsLayingOutAll(text, ranges));
  ASSERT_TRUE(kept);
  // Near the first range the kept layout answers; far from it, it left the
  // lines out and cannot.
  const int near = static_cast<int>(text.find(u"m15(")) + 20;
  std::optional<std::vector<Replacement>> again = kept->formatReplacements({Range::closedOpen(near, near + 1)});
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, formatter.getFormatReplacementsLayingOutAll(text, {Range::closedOpen(near, near + 1)}));
  const int far = static_cast<int>(text.find(u"m2("));
  EXPECT_FALSE(kept->formatReplacements({Range::closedOpen(far, far + 1)}));
  ASSERT_TRUE(comparesEqual(formatter, text, "fixture", 12));
}

// Members away from the ranges are translated as plain tokens, which must
// not change a kept line: every line of texts with members at the edges
// that matter (on one line, after comments, inside nested and anonymous
// classes, enums and records, next to fields) is formatted alone and with a
// far line, and compared with the whole document laid out; so is every
// other line where the layout of one answers it.
TEST(RangedLayoutTest, PlainMembersKeepTheLines) {
  const std::vector<String> texts = {
      u"class A {\n  int a; void m() { f(1,\n2); }   void n() {}\n  // c\n  void o()\n  {\n    g();\n  }\n"
      u"  /** doc */\n  @Override public String toString() { return \"x\" + \"y\"; } // after\n"
      u"  int b = 1, c = 2;\n  ;\n  void p() { h(); } ; void q() {}\n}\n",
      u"class B {\n  void m() {\n    new Runnable() {\n      public void run() { a(); }\n      void x() { b(); }\n"
      u"    };\n    Object o = new Object() { int h() { return 1; } };\n  }\n  class C {\n    void n() { c(); }\n"
      u"    class D { void o() { d(); }\n    void p() {} }\n  }\n  static { e(); }\n  { f(); }\n}\n",
      u"enum E {\n  X, Y;\n  void m() { a(); }\n  /* block */ void n() { b(); }\n  void o() { c(); } /* t */\n}\n"
      u"record R(int a) {\n  R {\n    check(a);\n  }\n  int twice() { return 2 * a; }\n}\n"
      u"@interface N {\n  int v() default 1;\n  String w();\n}\n"
      u"interface I {\n  void m();\n  default void n() { m(); }\n  static void o() {}\n}\n",
      u"class F {\n  void m() { a(); }\n\n\n\n  void n() { b(); }\n  void o() { String s = \"a\" + \"b\"; // "
      u"$NON-NLS-1$\n  }\n"
      u"  void p() { c(); } void q() { d(); } void r() { e(); }\n  int f() { return switch (1) { case 1 -> 2; default "
      u"-> 3; }; }\n}\n",
      // Whole bodies on one line.
      u"enum E implements S<I> { A(1), B(2),\n\n  C(3), ; private final int v; E(int v) { this.v = v; } void m() { "
      u"a(); } }\n",
      u"public record Employee(String firstName, String lastName, int employeeNumber, String department, double "
      u"salary, String title) implements Comparable<Employee> {\n  public int compareTo(Employee other) { return "
      u"employeeNumber - other.employeeNumber; } void g() { h(); } void i() {}\n}\n",
      u"public record Employee(String firstName, String lastName, int employeeNumber, String department, double "
      u"salary, String title) implements Comparable<Employee> {\n  public int compareTo(Employee other) { return "
      u"employeeNumber - other.employeeNumber; }\n}\n",
      u"class G { void a() { x(); } void b() { y(); } class H { void c() {} void d() { z(); } } void e() {} }\n",
      // Block and documentation comments on lines of their own, each after
      // a break the body always takes, and beside code.
      u"class J {\n  /** f */\n  int f = 1;\n  /**\n   * m\n   */\n  @Deprecated\n  void m() { a(); }\n  /* b */\n"
      u"  /** c */ void n() { b(); }\n\n  /* d */ int g; /* e */\n  /** p */\n  /** q */\n  void o() {\n    /* s */\n"
      u"    c();\n    /** t */ d();\n    e(); /* u */\n  }\n  class K {\n    /** v */\n    void w() {}\n  }\n  /** x "
      u"*/\n}\n",
      // Statements.
      u"class S {\n  void m(int x) {\n    int a = 1, b = 2;\n    a(); b(x,\n        x); // t\n    switch (x) {\n"
      u"      case 1: c(); break;\n      default: { d(); }\n    }\n    label: for (;;) { e(); break label; }\n"
      u"    // lone\n\n    String s = \"a\" + \"b\";\n    Runnable r = () -> { f(); g(); };\n    if (x > 0) h(); else "
      u"i();\n"
      u"    try { j(); } catch (Exception ex) { k(); } finally { l(); }\n    return;\n  }\n"
      u"  int n() { int y = 0; y++; y--; return y; }\n}\n",
      // Comments among a plain member's tokens, which cut its run of
      // tokens, and beside its first and last: on a line of their own, at
      // the end of a line, between two tokens, several in one gap, a
      // marker comment, a text block, a member longer than a line.
      u"class P {\n  void a() { x(); // one\n    y(); /* two */ z(); }\n  void b() { /* lead */ w(); }\n"
      u"  /** doc */ int c() { return /* in */ 1; } // after\n  void d() { String s = \"q\"; // $NON-NLS-1$\n  }\n"
      u"  void e() { String t = \"\"\"\n      block\n      \"\"\"; u(t); }\n  void f() {\n    // only\n  }\n"
      u"  void g() { v(/* arg */); } /* t1 */ /* t2 */\n"
      u"  void h() { aaaaaaaaaaaaaaaaaaaaaaaaa(1, 2); /* c */ bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb(3, 4); "
      u"cccccccccccccccccccc(5); }\n"
      u"  void i() { j(); /* a */ /* b */\n    // c\n    /* d */ k(); }\n  void l() {}\n}\n",
      // Fields, which go plain without annotations: with and without them,
      // after line and documentation comments, several in one declaration,
      // with blank lines kept or not between them, and with initializers
      // longer than a line.
      u"class Q {\n  int a = 1;\n  // c\n  @Deprecated int b;\n  int c, d = 2;\n\n\n  private static final int e = 3;\n"
      u"  /** f */\n  int f;\n  @SuppressWarnings(\"x\") private int g;\n  int h; // t\n  void m() { n(); }\n"
      u"  static final int[] TABLE = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, "
      u"23};\n  final String s = \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\" + "
      u"\"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\";\n"
      u"  private @Nullable Object o;\n  int i;\n  int j;\n}\n",
  };
  Formatter formatter;
  for (size_t t = 0; t < texts.size(); ++t) {
    const String& text = texts[t];
    EXPECT_TRUE(comparesEqual(formatter, text, "text " + std::to_string(t), 12));
    const auto shared = std::make_shared<const String>(text);
    std::vector<int> starts = {0};
    for (int i = 0; i < length(text); ++i) {
      if (text[i] == u'\n' && i + 1 < length(text)) starts.push_back(i + 1);
    }
    for (size_t l = 0; l < starts.size(); ++l) {
      const int end = l + 1 < starts.size() ? starts[l + 1] : length(text);
      const int far = starts[(l + starts.size() / 2) % starts.size()];
      for (const std::vector<Range>& ranges :
           {std::vector<Range>{Range::closedOpen(starts[l], starts[l] + 1)},
            std::vector<Range>{Range::closedOpen(end - 1, end)},
            std::vector<Range>{Range::closedOpen(std::min(starts[l], far), std::min(starts[l], far) + 1),
                               Range::closedOpen(std::max(starts[l], far), std::max(starts[l], far) + 1)}}) {
        if (ranges.size() == 2 && ranges[0].upperEndpoint() > ranges[1].lowerEndpoint()) continue;
        std::shared_ptr<const Formatter::Layout> kept;
        EXPECT_EQ(formatter.getFormatReplacements(shared, ranges, kept),
                  formatter.getFormatReplacementsLayingOutAll(text, ranges))
            << "text " << t << " line " << l << " ranges " << ranges.size();
        // Every other line, answered by this layout where it can be.
        for (size_t o = 0; kept && o < starts.size(); ++o) {
          const std::vector<Range> other = {Range::closedOpen(starts[o], starts[o] + 1)};
          if (std::optional<std::vector<Replacement>> again = kept->formatReplacements(other)) {
            EXPECT_EQ(*again, formatter.getFormatReplacementsLayingOutAll(text, other))
                << "text " << t << " line " << l << " again " << o;
          }
        }
      }
    }
  }
}

TEST(RangedLayoutTest, CasesAndJdkSample) {
  Formatter formatter;
  int compared = 0;
  for (const auto& dir : fs::directory_iterator(fs::path(ZD_TEST_DATA_DIR) / "cases")) {
    // The command-line cases are files of another shape.
    if (!dir.is_directory() || dir.path().filename() == "cli") continue;
    for (const cases::CaseFile& c : cases::readCaseFiles(dir.path(), ".txt")) {
      if (comparesEqual(formatter, c.input, c.path.string(), 6)) ++compared;
      if (comparesEqual(formatter, c.expected, c.path.string(), 6)) ++compared;
    }
  }
  fs::path jdk = testsupport::findJdk();
  fs::path sample = jdk.empty() ? fs::path() : testsupport::jdkSample(jdk, ZD_BINARY_DIR);
  if (sample.empty())
    GTEST_SKIP() << "no JDK 25 with lib/src.zip under /usr/lib/jvm; compared " << compared << " cases";
  for (const auto& entry : fs::recursive_directory_iterator(sample / "java.base/java/util")) {
    if (entry.path().extension() == ".java")
      comparesEqual(formatter, testsupport::readSource(entry.path()), entry.path().string(), 2);
  }
}

}  // namespace
}  // namespace zd
