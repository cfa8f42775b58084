// Parsing speed: the syntax tree of every file of a corpus, reported as
// bytes of UTF-8 input per second on one core. The corpus is
// ZD_BENCH_SOURCES when set, else the java.base sources of the JDK's
// src.zip (unpacked once under the system's temporary directory), else the
// repository's examples.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BenchCorpus.h"
#include "frontend/lex/JavaScanner.h"
#include "frontend/parse/JavaParser.h"

namespace {

namespace fs = std::filesystem;

using Corpus = zd::bench::SourceFiles;

const Corpus& corpus() { return zd::bench::benchSources(); }

void BM_Parse(benchmark::State& state) {
  const Corpus& c = corpus();
  size_t nodesBytes = 0;
  for (auto _ : state) {
    for (const zd::String& text : c.texts) {
      zd::frontend::ParseResult result = zd::frontend::parse(text);
      nodesBytes += result.arena().bytesAllocated();
      benchmark::DoNotOptimize(result.getCompilationUnit());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
  state.counters["files"] = static_cast<double>(c.texts.size());
  state.counters["arena_bytes_per_input_byte"] =
      static_cast<double>(nodesBytes) / static_cast<double>(state.iterations() * c.bytes);
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond);

void BM_ParseWithStringFolding(benchmark::State& state) {
  const Corpus& c = corpus();
  zd::frontend::ParseOptions options;
  options.allowStringFolding = true;
  for (auto _ : state) {
    for (const zd::String& text : c.texts) {
      zd::frontend::ParseResult result = zd::frontend::parse(text, options);
      benchmark::DoNotOptimize(result.getCompilationUnit());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}
BENCHMARK(BM_ParseWithStringFolding)->Unit(benchmark::kMillisecond);

// The scanner alone, for comparison.
void BM_ScanOnly(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    for (const zd::String& text : c.texts) {
      zd::frontend::Log log;
      zd::frontend::JavaScanner scanner(text, log);
      while (scanner.token().kind != zd::frontend::TokenKind::EOF_) scanner.nextToken();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}
BENCHMARK(BM_ScanOnly)->Unit(benchmark::kMillisecond);

}  // namespace
