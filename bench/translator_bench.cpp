// Translation speed: the op stream of every file of a corpus, from the
// parsed tree to the drained builder (the level-21 translator's walk, with
// the builder's token checks), reported as bytes of UTF-8 input per second;
// and the same followed by build(), which places the comments. Tokenizing
// and parsing happen once, outside the timing. The corpus is
// ZD_BENCH_SOURCES when set, else java.base/java/util of the JDK's src.zip
// (unpacked once under the system's temporary directory), else the
// repository's examples.
//
// Counters: the heap allocations of one pass over the corpus per KiB of
// input (a steadier figure than time on a busy machine), the arena bytes per
// input byte, and, for the largest file of java.base/java/lang
// (Character.java), the peak heap that translation and build() hold per
// input byte. For a profile, `valgrind --tool=callgrind
// --toggle-collect='*translateOne*'` counts only the translation itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "BenchCorpus.h"
#include "HeapCounter.h"
#include "base/Arena.h"
#include "frontend/parse/JavaParser.h"
#include "java/JavaInput.h"
#include "layout/ops/OpsBuilder.h"
#include "translate/TranslatorRegistry.h"

namespace {

namespace fs = std::filesystem;

struct Source {
  std::unique_ptr<zd::JavaInput> input;
  std::unique_ptr<zd::frontend::ParseResult> parse;
  size_t bytes = 0;
};

struct Corpus {
  std::vector<Source> sources;
  size_t bytes = 0;
};

Corpus load(const zd::bench::SourceFiles& files) {
  Corpus out;
  for (size_t i = 0; i < files.texts.size(); ++i) {
    const zd::String* text = &files.texts[i];
    Source source;
    try {
      source.input = std::make_unique<zd::JavaInput>(*text);
    } catch (const std::exception&) {
      continue;
    }
    source.parse = std::make_unique<zd::frontend::ParseResult>(zd::frontend::parse(*text));
    if (source.parse->hasErrors()) continue;
    source.input->setCompilationUnit(source.parse->getCompilationUnit());
    source.bytes = files.sizes[i];
    out.bytes += files.sizes[i];
    out.sources.push_back(std::move(source));
  }
  return out;
}

const Corpus& corpus() {
  static const Corpus c = load(zd::bench::benchSources("java.base/java/util"));
  return c;
}

// The largest file of java.base/java/lang (Character.java in the JDK), or of
// the corpus when that directory is not at hand.
const Source& largeSource() {
  static const Corpus c = [] {
    Corpus all = load(zd::bench::benchSources("java.base/java/lang"));
    if (all.sources.empty()) all = load(zd::bench::benchSources("java.base/java/util"));
    auto largest = std::max_element(all.sources.begin(), all.sources.end(),
                                    [](const Source& a, const Source& b) { return a.bytes < b.bytes; });
    Corpus one;
    one.bytes = largest->bytes;
    one.sources.push_back(std::move(*largest));
    return one;
  }();
  return c.sources.front();
}

// Not inlined, so that a profile can count it alone (see the top).
[[gnu::noinline]] size_t translateOne(const Source& source, bool build) {
  zd::Arena arena;
  zd::OpsBuilder builder(*source.input, arena);
  std::unique_ptr<zd::JavaInputAstVisitor> visitor = zd::createTranslatorForRelease(zd::kFeatureRelease, builder, 2);
  visitor->scan(source.parse->getCompilationUnit());
  builder.sync(static_cast<int>(source.input->getText().size()));
  builder.drain();
  if (build) benchmark::DoNotOptimize(builder.build());
  return arena.bytesAllocated();
}

void runCorpus(benchmark::State& state, bool build) {
  const Corpus& c = corpus();
  int64_t allocations = 0;
  size_t arenaBytes = 0;
  for (auto _ : state) {
    int64_t before = zd::bench::allocationCount;
    arenaBytes = 0;
    for (const Source& source : c.sources) arenaBytes += translateOne(source, build);
    allocations = zd::bench::allocationCount - before;
  }
  double kib = static_cast<double>(c.bytes) / 1024.0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
  state.counters["files"] = static_cast<double>(c.sources.size());
  state.counters["allocs_per_KiB"] = static_cast<double>(allocations) / kib;
  state.counters["arena_per_byte"] = static_cast<double>(arenaBytes) / static_cast<double>(c.bytes);
}

void BM_Translate(benchmark::State& state) { runCorpus(state, false); }
BENCHMARK(BM_Translate)->Unit(benchmark::kMillisecond);

void BM_TranslateAndBuild(benchmark::State& state) { runCorpus(state, true); }
BENCHMARK(BM_TranslateAndBuild)->Unit(benchmark::kMillisecond);

void BM_TranslateLargeFile(benchmark::State& state) {
  const Source& source = largeSource();
  int64_t peak = 0;
  int64_t allocations = 0;
  for (auto _ : state) {
    int64_t live = zd::bench::liveHeapBytes;
    int64_t before = zd::bench::allocationCount;
    zd::bench::peakHeapBytes = live;
    translateOne(source, true);
    peak = zd::bench::peakHeapBytes - live;
    allocations = zd::bench::allocationCount - before;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.bytes));
  state.counters["input_KiB"] = static_cast<double>(source.bytes) / 1024.0;
  state.counters["peak_heap_per_byte"] = static_cast<double>(peak) / static_cast<double>(source.bytes);
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_TranslateLargeFile)->Unit(benchmark::kMillisecond);

}  // namespace
