// Tokenizing speed: a JavaInput (scan, tokenizer, grouping and look-ups)
// of every file of a corpus, reported as bytes of UTF-8 input per second.
// The corpus is ZD_BENCH_SOURCES when set, else the java.base sources of
// the JDK's src.zip (unpacked once under the system's temporary directory),
// else the repository's examples.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BenchCorpus.h"
#include "frontend/lex/JavaScanner.h"
#include "java/JavaInput.h"

namespace {

namespace fs = std::filesystem;

using Corpus = zd::bench::SourceFiles;

const Corpus& corpus() { return zd::bench::benchSources(); }

void BM_JavaInput(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    for (const zd::String& text : c.texts) {
      zd::JavaInput input(text);
      benchmark::DoNotOptimize(input.getkN());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
  state.counters["files"] = static_cast<double>(c.texts.size());
}
BENCHMARK(BM_JavaInput)->Unit(benchmark::kMillisecond);

void BM_BuildToks(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    for (const zd::String& text : c.texts) benchmark::DoNotOptimize(zd::JavaInput::buildToks(text).size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}
BENCHMARK(BM_BuildToks)->Unit(benchmark::kMillisecond);

void BM_RawTokens(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    for (const zd::String& text : c.texts) {
      zd::frontend::Log log;
      benchmark::DoNotOptimize(zd::JavacTokens::getTokens(text, log).size());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}
BENCHMARK(BM_RawTokens)->Unit(benchmark::kMillisecond);

void BM_Scanner(benchmark::State& state) {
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
BENCHMARK(BM_Scanner)->Unit(benchmark::kMillisecond);

}  // namespace
