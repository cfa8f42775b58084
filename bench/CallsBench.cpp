// Dot chains, argument lists, lambdas and array initializers translated and
// laid out: long chains, deeply nested calls, lambdas nested in stream
// pipelines, wide argument lists and big table initializers. Each run
// tokenizes, parses, translates and lays out one generated file; none of
// these may grow faster than the input, and nesting must stay polynomial.
#include <benchmark/benchmark.h>

#include <exception>
#include <string>

#include "LayOutOps.h"
#include "TranslatedOps.h"
#include "base/Arena.h"
#include "base/Text.h"

namespace zd {
namespace {

String inMethod(const std::string& statement) {
  return fromUtf8("class C {\n    void f() {\n        " + statement + "\n    }\n}\n");
}

// Tokenizes, parses, translates and lays out the text; returns the line count.
int layOut(const String& text) {
  bench::TranslatedOps translated(text);
  translated.translate();
  Arena docs;
  return bench::layOutOps(docs, translated.ops()).state.numLines();
}

void run(benchmark::State& state, const String& text) {
  int lines = 0;
  try {
    lines = layOut(text);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  for (auto _ : state) lines = layOut(text);
  state.counters["lines"] = lines;
  state.counters["chars"] = static_cast<double>(text.size());
}

void BM_LongChain(benchmark::State& state) {
  std::string chain = "builder";
  for (int i = 0; i < state.range(0); i++) chain += ".step" + std::to_string(i) + "(argument" + std::to_string(i) + ")";
  run(state, inMethod(chain + ";"));
}
BENCHMARK(BM_LongChain)->RangeMultiplier(4)->Range(16, 1024);

void BM_NestedCalls(benchmark::State& state) {
  std::string call = "x";
  for (int i = 0; i < state.range(0); i++) call = "call" + std::to_string(i) + "(" + call + ", argument)";
  run(state, inMethod("result = " + call + ";"));
}
BENCHMARK(BM_NestedCalls)->RangeMultiplier(2)->Range(4, 128);

void BM_NestedLambdaPipelines(benchmark::State& state) {
  std::string body = "x";
  for (int i = 0; i < state.range(0); i++) {
    std::string n = std::to_string(i);
    body = "items" + n + ".stream().map(v" + n + " -> " + body + ").collect(toList())";
  }
  run(state, inMethod("result = " + body + ";"));
}
BENCHMARK(BM_NestedLambdaPipelines)->RangeMultiplier(2)->Range(2, 64);

void BM_WideArgumentList(benchmark::State& state) {
  std::string args;
  for (int i = 0; i < state.range(0); i++) args += (i ? ", argumentNumber" : "argumentNumber") + std::to_string(i);
  run(state, inMethod("call(" + args + ");"));
}
BENCHMARK(BM_WideArgumentList)->RangeMultiplier(4)->Range(16, 4096);

void BM_TableInitializer(benchmark::State& state) {
  std::string rows;
  for (int i = 0; i < state.range(0); i++) rows += "        " + std::to_string(i) + ", " + std::to_string(-i) + ",\n";
  run(state, fromUtf8("class C {\n    static final int[] TABLE = {\n" + rows + "    };\n}\n"));
}
BENCHMARK(BM_TableInitializer)->RangeMultiplier(4)->Range(16, 4096);

}  // namespace
}  // namespace zd
