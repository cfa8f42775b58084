// Translation speed of statements and operators: the op stream (translator
// walk, sync, drain and comment placement) for generated sources made only
// of statements, operators, literals and names, parsed once outside the
// timing. The shapes whose length must not matter for the depth of the walk
// are measured at growing sizes: one long operator chain, one long else-if
// chain (below the parser's nesting limit, which counts its branches), and
// a method body of many mixed statements. Reported as input bytes per second.
#include <benchmark/benchmark.h>

#include <exception>
#include <string>

#include "base/Arena.h"
#include "frontend/parse/JavaParser.h"
#include "frontend/tree/TreePath.h"
#include "java/JavaInput.h"
#include "layout/ops/OpsBuilder.h"
#include "translate/java21/Java21InputAstVisitor.h"

namespace {

using zd::String;

String operatorChain(int n) {
  std::string s = "class A {\n    int f() {\n        return a0";
  // Runs of "+" with a "*" now and then.
  for (int i = 1; i < n; i++) s += std::string(i % 3 == 0 ? " * a" : " + a") + std::to_string(i);
  s += ";\n    }\n}\n";
  return zd::fromUtf8(s);
}

String elseIfChain(int n) {
  std::string s = "class A {\n    void f() {\n        ";
  for (int i = 0; i < n; i++) {
    if (i > 0) s += " else ";
    s += "if (x == " + std::to_string(i) + ") {\n            y = " + std::to_string(i) + ";\n        }";
  }
  s += "\n    }\n}\n";
  return zd::fromUtf8(s);
}

String mixedStatements(int n) {
  std::string s = "class A {\n    int f(int x, Object o) {\n";
  for (int i = 0; i < n; i++) {
    std::string k = std::to_string(i);
    switch (i % 6) {
      case 0:
        s += "        for (int i" + k + " = 0; i" + k + " < x; i" + k + "++) total += i" + k + " * 2;\n";
        break;
      case 1:
        s += "        while (x > " + k + ") { x -= 3; if (x % 2 == 0) continue; else break; }\n";
        break;
      case 2:
        s +=
            "        switch (x) { case 1, 2 -> y = " + k + "; case 3 -> { y = -x; } default -> y = x > 0 ? x : -x; }\n";
        break;
      case 3:
        s += "        try (Resource r = open) { y += size; } catch (IOException | RuntimeException e) { y = 0; }"
             " finally { done = true; }\n";
        break;
      case 4:
        s += "        if (o instanceof Point(int px, int py) && px > py) y = px - py;\n";
        break;
      default:
        s += "        y = (int) (total + " + k + ") << 2 | mask & ~flags;\n";
        break;
    }
  }
  s += "        return y;\n    }\n}\n";
  return zd::fromUtf8(s);
}

void translate(benchmark::State& state, const String& text) {
  zd::JavaInput input(text);
  zd::frontend::ParseResult parse = zd::frontend::parse(text);
  if (parse.hasErrors()) {
    state.SkipWithError("the generated source does not parse");
    return;
  }
  size_t ops = 0;
  try {
    for (auto _ : state) {
      zd::Arena arena;
      zd::OpsBuilder builder(input, arena);
      zd::java21::Java21InputAstVisitor visitor(builder, 2);
      visitor.scan(parse.getCompilationUnit());
      builder.sync(static_cast<int>(text.size()));
      builder.drain();
      ops = builder.build().ops.size();
      benchmark::DoNotOptimize(ops);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  state.counters["ops"] = static_cast<double>(ops);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_OperatorChain(benchmark::State& state) { translate(state, operatorChain(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_OperatorChain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ElseIfChain(benchmark::State& state) { translate(state, elseIfChain(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_ElseIfChain)->Arg(10)->Arg(100)->Arg(900)->Unit(benchmark::kMillisecond);

void BM_MixedStatements(benchmark::State& state) {
  translate(state, mixedStatements(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_MixedStatements)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
