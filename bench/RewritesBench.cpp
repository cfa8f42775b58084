// Speed of the source rewrites around the layout, over every file of a
// corpus, reported as bytes of UTF-8 input per second: import ordering (the
// head's toks and the rewrite), unused-import removal (parse, name
// collection, documentation-comment references, deletions), the same with
// the parse at hand as after whole-file formatting (the names of the code
// looked up in the formatter's tree; only a text some of whose imports may
// go is read further, here without a parse of its own), and modifier
// ordering over ready inputs (a rewritten file is tokenized again). The
// corpus is ZD_BENCH_SOURCES when set, else the java.base sources of the
// JDK's src.zip (unpacked once under the system's temporary directory),
// else the repository's examples.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "BenchCorpus.h"
#include "base/FormatterException.h"
#include "format/imports/ImportOrderer.h"
#include "format/imports/RemoveUnusedImports.h"
#include "format/modifiers/ModifierOrderer.h"
#include "java/JavaInput.h"
#include "java/ParseCache.h"

namespace {

namespace fs = std::filesystem;

using Corpus = zd::bench::SourceFiles;

const Corpus& corpus() { return zd::bench::benchSources(); }

void BM_ReorderImports(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    for (const zd::String& text : c.texts) {
      try {
        benchmark::DoNotOptimize(zd::ImportOrderer::reorderImports(text, zd::JavaFormatterOptions::Style::DOZ));
      } catch (const zd::FormatterException&) {
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
  state.counters["files"] = static_cast<double>(c.texts.size());
}
BENCHMARK(BM_ReorderImports)->Unit(benchmark::kMillisecond);

void BM_RemoveUnusedImports(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    for (const zd::String& text : c.texts) {
      try {
        benchmark::DoNotOptimize(zd::RemoveUnusedImports::removeUnusedImports(text));
      } catch (const zd::FormatterException&) {
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}
BENCHMARK(BM_RemoveUnusedImports)->Unit(benchmark::kMillisecond);

void BM_RemoveUnusedImportsParsed(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    for (const zd::String& text : c.texts) {
      state.PauseTiming();
      zd::ParseCache parses;
      parses.noteSameCode(text, parses.parse(text));
      state.ResumeTiming();
      try {
        benchmark::DoNotOptimize(zd::RemoveUnusedImports::removeUnusedImports(text, parses));
      } catch (const zd::FormatterException&) {
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}
BENCHMARK(BM_RemoveUnusedImportsParsed)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReorderModifiers(benchmark::State& state) {
  const Corpus& c = corpus();
  std::vector<std::shared_ptr<zd::JavaInput>> inputs;
  for (const zd::String& text : c.texts) {
    try {
      inputs.push_back(std::make_shared<zd::JavaInput>(text));
    } catch (const zd::FormatterException&) {
    }
  }
  for (auto _ : state) {
    for (const auto& input : inputs) {
      std::vector<zd::Range> whole{zd::Range::closedOpen(0, zd::length(input->getText()))};
      benchmark::DoNotOptimize(zd::ModifierOrderer::reorderModifiers(input, whole));
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}
BENCHMARK(BM_ReorderModifiers)->Unit(benchmark::kMillisecond);

}  // namespace
