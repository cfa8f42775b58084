// Pathological inputs through the command line's whole-file pipeline
// (formatting, import fix-up, string reflow): deep parentheses, a huge array
// initializer, a long method chain, a long string concatenation, a file on
// one line, a file of many lines and line comments megabytes long. Each size is a benchmark argument, so
// the growth with the size shows (the fitted complexity is reported too); a
// size that fails to format is reported as an error with its message. Times
// are wall-clock and process CPU: deeply nested input is laid out on a
// thread of its own.
#include <benchmark/benchmark.h>

#include <string>

#include "base/FormatterException.h"
#include "base/Text.h"
#include "cli/CommandLineOptions.h"
#include "cli/FormatFileCallable.h"
#include "java/JavaFormatterOptions.h"

namespace zd {
namespace {

String text(const std::string& s) { return fromUtf8(s); }

// class A { int x = ((((1)))); } with n pairs of parentheses.
String nestedParentheses(int n) {
  std::string s = "class A {\n  int x = ";
  s.append(n, '(');
  s += "1";
  s.append(n, ')');
  s += ";\n}\n";
  return text(s);
}

// An array initializer of n elements, on one line as written.
String arrayInitializer(int n) {
  std::string s = "class A {\n  int[] a = {";
  for (int i = 0; i < n; ++i) s += (i ? ", " : "") + std::to_string(i);
  s += "};\n}\n";
  return text(s);
}

// A statement calling n methods in a chain.
String methodChain(int n) {
  std::string s = "class A {\n  void f() {\n    a";
  for (int i = 0; i < n; ++i) s += ".m" + std::to_string(i % 10) + "(x)";
  s += ";\n  }\n}\n";
  return text(s);
}

// A concatenation of n operands, literals and names in turn.
String stringConcatenation(int n) {
  std::string s = "class A {\n  String s = ";
  for (int i = 0; i < n; ++i) {
    if (i) s += " + ";
    s += i % 2 ? "v" + std::to_string(i) : "\"part" + std::to_string(i) + "\"";
  }
  s += ";\n}\n";
  return text(s);
}

// Calls nested n deep as arguments: f(f(f(x))). The output alone grows with
// the square of n (each level indents its line further).
String nestedCalls(int n) {
  std::string s = "class A {\n  Object x = ";
  for (int i = 0; i < n; ++i) s += "f(";
  s += "x";
  s.append(n, ')');
  s += ";\n}\n";
  return text(s);
}

// Lambdas nested n deep: x -> x -> x -> 1.
String nestedLambdas(int n) {
  std::string s = "class A {\n  Object o = ";
  for (int i = 0; i < n; ++i) s += "x -> ";
  s += "1;\n}\n";
  return text(s);
}

// A class of fields and methods on one line of about n bytes.
String singleLine(int n) {
  std::string s = "class A {";
  for (int i = 0; static_cast<int>(s.size()) < n; ++i) {
    s += " int f" + std::to_string(i) + " = " + std::to_string(i) + "; void m" + std::to_string(i) +
         "(int a) { if (a > 0) { f" + std::to_string(i) + " += a; } }";
  }
  s += " }\n";
  return text(s);
}

// A class of about n lines: methods of a few statements each.
String manyLines(int n) {
  std::string s = "package p;\n\nimport java.util.List;\n\nclass A {\n";
  int lines = 5;
  for (int i = 0; lines < n; ++i) {
    std::string k = std::to_string(i);
    s += "  // Method " + k + ".\n  int m" + k + "(List<String> a) {\n    int x = a.size() + " + k +
         ";\n    if (x > 3) {\n      return x * 2;\n    }\n    return x;\n  }\n\n";
    lines += 9;
  }
  s += "}\n";
  return text(s);
}

// Words of prose, about n bytes of them.
std::string prose(int n) {
  std::string s;
  for (int i = 0; static_cast<int>(s.size()) < n; ++i) s += i % 7 ? "lorem " : "ipsum ";
  return s;
}

// A line comment of about n bytes on a line of its own: it wraps into some
// n / 120 lines.
String longLineComment(int n) { return text("class A {\n  // " + prose(n) + "\n  int x;\n}\n"); }

// The same comment after a statement.
String longTrailingComment(int n) {
  return text("class A {\n  void f() {\n    int x = 1; // " + prose(n) + "\n    g(x);\n  }\n}\n");
}

void formatWhole(benchmark::State& state, String (*make)(int)) {
  const int n = static_cast<int>(state.range(0));
  const String input = make(n);
  CommandLineOptions options = CommandLineOptions::builder().build();
  JavaFormatterOptions formatterOptions = JavaFormatterOptions::builder().build();
  for (auto _ : state) {
    try {
      std::shared_ptr<const String> output = FormatFileCallable(options, input, formatterOptions).call().output;
      benchmark::DoNotOptimize(output->data());
    } catch (const FormatterException& e) {
      state.SkipWithError(e.what());
      return;
    }
  }
  state.SetComplexityN(n);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}

// Each input at its largest size and at a half, a quarter and an eighth of it.
struct Pathological {
  const char* name;
  String (*make)(int);
  int largest;
};

constexpr Pathological kPathological[] = {
    {"BM_NestedParentheses", nestedParentheses, 200},
    {"BM_NestedCalls", nestedCalls, 200},
    {"BM_NestedLambdas", nestedLambdas, 200},
    {"BM_ArrayInitializer", arrayInitializer, 10000},
    {"BM_MethodChain", methodChain, 2000},
    {"BM_StringConcatenation", stringConcatenation, 5000},
    {"BM_SingleLine", singleLine, 1 << 20},
    {"BM_ManyLines", manyLines, 100000},
    {"BM_LongLineComment", longLineComment, 5 << 20},
    {"BM_LongTrailingComment", longTrailingComment, 5 << 20},
};

const bool registered = [] {
  for (const Pathological& p : kPathological) {
    benchmark::RegisterBenchmark(p.name, formatWhole, p.make)
        ->Arg(p.largest / 8)
        ->Arg(p.largest / 4)
        ->Arg(p.largest / 2)
        ->Arg(p.largest)
        ->Complexity()
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace zd
