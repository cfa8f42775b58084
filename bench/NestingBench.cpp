// Deeply nested expressions laid out: calls with one argument, calls with
// two, lambdas passed to calls, instance creations with one and with two
// arguments, and calls on a receiver, each nested 50 to 800 deep (lambdas
// to 400) in one assignment. The source is tokenized, parsed and translated
// once outside the timing; each run builds the document and searches its
// layout (on a large stack, as the formatter lays out deep input). Reports
// the time per layout and, as counters, the peak heap in use during one
// layout (states, memos, texts). Neither may grow much faster than the
// nesting.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "HeapCounter.h"
#include "LayOutOps.h"
#include "TranslatedOps.h"
#include "base/Arena.h"
#include "base/LargeStack.h"
#include "base/Text.h"
#include "frontend/parse/JavaParser.h"

namespace zd {
namespace {

void layOut(benchmark::State& bench, const std::string& expression) {
  // Translation and layout recurse with the nesting: both run on a stack for
  // the deepest nesting the parser accepts, as the formatter runs them for
  // deep input.
  std::optional<bench::TranslatedOps> translated;
  std::string failure;
  LargeStack::runOnLargeStack(frontend::kMaxNestingDepth, [&] {
    try {
      translated.emplace(fromUtf8("class A {\n    void f() {\n        x = " + expression + ";\n    }\n}\n"));
      if (!translated->parses()) throw std::runtime_error("the source does not parse");
      translated->translate();
    } catch (const std::exception& e) {
      translated.reset();
      failure = e.what();
    }
  });
  if (!translated) {
    bench.SkipWithError(failure.c_str());
    return;
  }
  int64_t peak = 0;
  int lines = 0;
  for (auto _ : bench) {
    LargeStack::runOnLargeStack(frontend::kMaxNestingDepth, [&] {
      int64_t before = bench::liveHeapBytes;
      bench::peakHeapBytes = bench::liveHeapBytes;
      Arena docs;
      lines = bench::layOutOps(docs, translated->ops()).state.numLines();
      benchmark::DoNotOptimize(lines);
      peak = std::max(peak, bench::peakHeapBytes - before);
    });
  }
  bench.counters["lines"] = lines;
  bench.counters["peakHeapKiB"] = static_cast<double>(peak) / 1024.0;
}

// Wraps `inner` depth times in `open` ... `close`.
std::string nest(int depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

// One nest: `open` depth times, then "1", then `close` depth times, for
// every depth from 50 up to `deepest`, doubling.
struct Nesting {
  const char* name;
  const char* open;
  const char* close;
  int deepest;
};

const Nesting kNestings[] = {
    {"BM_NestedOneArgumentCalls", "f(", ")", 800},       // f(f(...f(1)...))
    {"BM_NestedTwoArgumentCalls", "f(a, ", ")", 800},    // f(a, f(a, ...f(a, 1)...))
    {"BM_NestedLambdasInCalls", "f(x -> ", ")", 400},    // a lambda nests two levels deep for the parser:
                                                         // 800 is beyond its limit
    {"BM_NestedOneArgumentNew", "new A(", ")", 800},     // new A(new A(...new A(1)...))
    {"BM_NestedTwoArgumentNew", "new A(a, ", ")", 800},  // new A(a, new A(a, ...new A(a, 1)...))
    {"BM_NestedCallsOnReceiver", "g.f(", ")", 800},      // g.f(g.f(...g.f(1)...))
};

const bool registered = [] {
  for (const Nesting& n : kNestings) {
    auto* b = benchmark::RegisterBenchmark(n.name, [n](benchmark::State& bench) {
      layOut(bench, nest(static_cast<int>(bench.range(0)), n.open, "1", n.close));
    });
    for (int depth = 50; depth <= n.deepest; depth *= 2) b->Arg(depth);
    b->UseRealTime()->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
}  // namespace zd
