// Speed and memory of the whole pipeline, what the command line does with a
// whole file (formatting, import fix-up, string reflow), over every file of
// a corpus, reported as bytes of UTF-8 input per second:
//   BM_Pipeline          one core, one task per file as a worker runs it;
//   BM_PipelineThreads   the worker pool of the command line, min(files, 20)
//                        threads, as many at once as there are cores, every
//                        file of the corpus submitted at once;
//   BM_PipelinePasses    BM_Pipeline's task taken apart: each pass of it
//                        in the task's order, with the share of the task's
//                        CPU time each takes (format_share, imports_share,
//                        reflow_share);
//   BM_FormatSource      the formatting pass alone;
//   BM_FixImports        unused-import removal and import ordering of the
//                        formatted texts, each parsed afresh (a task reads
//                        the formatter's parse instead where it can);
//   BM_Reflow            string reflow of the formatted and fixed texts,
//                        without the parses a task's earlier passes leave;
//   BM_TinyFile          one task on a one-line class (per-task overhead).
// The one-core figures count the process's CPU time (the work runs on a
// thread of its own, with the workers' stack), which a busy machine
// disturbs less than the wall clock; the worker pool's count the wall clock.
// BM_Pipeline also reports the peak of live heap bytes during one task as a
// multiple of the file's size in UTF-8 bytes: the largest over the corpus
// (peak_heap_per_byte_max, a tiny file's fixed costs), the largest over the
// files of 64 KB and more (peak_heap_per_byte_max_64k), and the sum of the
// peaks over the sum of the sizes (peak_heap_per_byte). The heap is counted by this executable's
// global operator new and delete, per thread. With ZD_BENCH_LIST_HEAP set,
// it also writes each large file's peak per byte to the standard error, to
// find the files that set the largest, with the heap the thread held
// before and after the task. The thread's cached arena chunks are freed
// before each task; with ZD_BENCH_COLD_POOLS set, its node pools are too, so
// that every file counts what it counts as a worker's first task (a later
// task takes the layout's map nodes from the pools that the tasks before
// it filled, and the counter counted those before the task began).
//
// The corpus is ZD_BENCH_SOURCES when set, else the java.base sources of
// the JDK's src.zip (unpacked once under the system's temporary directory),
// else the repository's examples.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <new>
#include <sstream>

#include "BenchCorpus.h"
#include "HeapCounter.h"
#include "base/ArenaChunks.h"
#include "base/FormatterException.h"
#include "base/NodePool.h"
#include "cli/CommandLineOptions.h"
#include "cli/FormatFileCallable.h"
#include "cli/WorkerPool.h"
#include "format/Formatter.h"
#include "format/imports/ImportOrderer.h"
#include "format/imports/RemoveUnusedImports.h"
#include "format/reflow/StringWrapper.h"
#include "java/JavaFormatterOptions.h"

using zd::bench::liveHeapBytes;
using zd::bench::peakHeapBytes;

namespace {

namespace fs = std::filesystem;

using Corpus = zd::bench::SourceFiles;

const Corpus& corpus() { return zd::bench::benchSources(); }

// What the command line uses for a whole file.
const zd::CommandLineOptions& wholeFileOptions() {
  static const zd::CommandLineOptions options = zd::CommandLineOptions::builder().build();
  return options;
}

constexpr size_t kLargeFile = 64 * 1024;

const zd::JavaFormatterOptions kFormatterOptions = zd::JavaFormatterOptions::defaultOptions();

// One task; a file that does not format gives back its input.
std::shared_ptr<const zd::String> formatFile(const zd::String& text) {
  try {
    return zd::FormatFileCallable(wholeFileOptions(), text, kFormatterOptions).call().output;
  } catch (const zd::FormatterException&) {
    return std::make_shared<const zd::String>(text);
  }
}

void BM_Pipeline(benchmark::State& state) {
  const Corpus& c = corpus();
  double worst = 0;
  double worstLarge = 0;
  double peaks = 0;
  // Listed in the first iteration only.
  bool listLarge = std::getenv("ZD_BENCH_LIST_HEAP") != nullptr;
  const bool coldPools = std::getenv("ZD_BENCH_COLD_POOLS") != nullptr;
  for (auto _ : state) {
    // On a thread with the workers' stack, as the command line runs a task.
    zd::WorkerPool::runOnWorkerStack([&] {
      for (size_t i = 0; i < c.texts.size(); ++i) {
        zd::ArenaChunks::releaseCached();
        if (coldPools) zd::releaseNodePools();
        peakHeapBytes = liveHeapBytes;
        int64_t before = liveHeapBytes;
        benchmark::DoNotOptimize(formatFile(c.texts[i])->size());
        double peak = static_cast<double>(peakHeapBytes - before);
        peaks += peak;
        double perByte = peak / static_cast<double>(std::max<size_t>(c.sizes[i], 1));
        worst = std::max(worst, perByte);
        if (c.sizes[i] >= kLargeFile) worstLarge = std::max(worstLarge, perByte);
        if (listLarge && c.sizes[i] >= kLargeFile) {
          std::fprintf(stderr, "peak heap per byte %.1f  %zu bytes  held before %lld after %lld  %s\n", perByte,
                       c.sizes[i], static_cast<long long>(before), static_cast<long long>(liveHeapBytes),
                       c.paths[i].c_str());
        }
      }
    });
    listLarge = false;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
  state.counters["files"] = static_cast<double>(c.texts.size());
  state.counters["peak_heap_per_byte"] = peaks / static_cast<double>(state.iterations() * c.bytes);
  state.counters["peak_heap_per_byte_max"] = worst;
  state.counters["peak_heap_per_byte_max_64k"] = worstLarge;
}
BENCHMARK(BM_Pipeline)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The thread's CPU time in seconds.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The passes of a whole-file task (FormatFileCallable) one by one, each
// timed; a file that does not format counts what it took until it failed.
void BM_PipelinePasses(benchmark::State& state) {
  const Corpus& c = corpus();
  const int limit = kFormatterOptions.maxLineLength();
  double format = 0;
  double imports = 0;
  double reflow = 0;
  for (auto _ : state) {
    zd::WorkerPool::runOnWorkerStack([&] {
      for (const zd::String& text : c.texts) {
        double start = threadSeconds();
        double* pass = &format;
        try {
          zd::Formatter formatter(kFormatterOptions);
          zd::String formatted = formatter.formatSource(text);
          double now = threadSeconds();
          format += now - start;
          start = now;
          pass = &imports;
          zd::String fixed = zd::RemoveUnusedImports::removeUnusedImports(formatted, formatter.parses());
          fixed = zd::ImportOrderer::reorderImports(fixed, kFormatterOptions.style());
          now = threadSeconds();
          imports += now - start;
          start = now;
          pass = &reflow;
          bool alreadyFormatted = zd::sameText(formatted, text) && zd::sameText(fixed, text);
          zd::StringWrapper::Source source(std::move(fixed));
          benchmark::DoNotOptimize(zd::StringWrapper::wrap(limit, source, formatter, alreadyFormatted).text().size());
          reflow += threadSeconds() - start;
        } catch (const zd::FormatterException&) {
          *pass += threadSeconds() - start;
        }
      }
    });
  }
  const double total = format + imports + reflow;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
  state.counters["format_share"] = format / total;
  state.counters["imports_share"] = imports / total;
  state.counters["reflow_share"] = reflow / total;
}
BENCHMARK(BM_PipelinePasses)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PipelineThreads(benchmark::State& state) {
  const Corpus& c = corpus();
  const int threads = static_cast<int>(std::min<size_t>(c.texts.size(), 20));
  for (auto _ : state) {
    zd::WorkerPool pool(threads, zd::WorkerPool::usableCores());
    std::vector<std::future<std::optional<size_t>>> results;
    results.reserve(c.texts.size());
    for (const zd::String& text : c.texts) {
      results.push_back(pool.submit([&text] { return formatFile(text)->size(); }));
    }
    for (auto& result : results) benchmark::DoNotOptimize(result.get().value());
    pool.close();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
  state.counters["threads"] = threads;
}
BENCHMARK(BM_PipelineThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FormatSource(benchmark::State& state) {
  const Corpus& c = corpus();
  zd::Formatter formatter(kFormatterOptions);
  for (auto _ : state) {
    zd::WorkerPool::runOnWorkerStack([&] {
      for (const zd::String& text : c.texts) {
        try {
          benchmark::DoNotOptimize(formatter.formatSource(text).size());
        } catch (const zd::FormatterException&) {
        }
      }
    });
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}
BENCHMARK(BM_FormatSource)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The corpus formatted, then with its imports fixed, computed once.
struct Stages {
  std::vector<zd::String> formatted;
  std::vector<zd::String> fixed;
};

zd::String fixImports(const zd::String& text) {
  try {
    zd::String result = zd::RemoveUnusedImports::removeUnusedImports(text);
    return zd::ImportOrderer::reorderImports(result, kFormatterOptions.style());
  } catch (const zd::FormatterException&) {
    return text;
  }
}

const Stages& stages() {
  static const Stages s = [] {
    Stages out;
    zd::Formatter formatter(kFormatterOptions);
    zd::WorkerPool::runOnWorkerStack([&] {
      for (const zd::String& text : corpus().texts) {
        zd::String formatted = text;
        try {
          formatted = formatter.formatSource(text);
        } catch (const zd::FormatterException&) {
        }
        out.fixed.push_back(fixImports(formatted));
        out.formatted.push_back(std::move(formatted));
      }
    });
    return out;
  }();
  return s;
}

void BM_FixImports(benchmark::State& state) {
  const Corpus& c = corpus();
  const Stages& s = stages();
  for (auto _ : state) {
    zd::WorkerPool::runOnWorkerStack([&] {
      for (const zd::String& text : s.formatted) benchmark::DoNotOptimize(fixImports(text).size());
    });
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}
BENCHMARK(BM_FixImports)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_Reflow(benchmark::State& state) {
  const Corpus& c = corpus();
  const Stages& s = stages();
  zd::Formatter formatter(kFormatterOptions);
  const int limit = kFormatterOptions.maxLineLength();
  for (auto _ : state) {
    zd::WorkerPool::runOnWorkerStack([&] {
      for (size_t i = 0; i < s.fixed.size(); ++i) {
        // As a task does: a text that formatting and the import fix-up left
        // as it was counts as formatted.
        bool formatted = s.fixed[i] == c.texts[i];
        zd::StringWrapper::Source source(s.fixed[i]);
        try {
          benchmark::DoNotOptimize(zd::StringWrapper::wrap(limit, source, formatter, formatted).text().size());
        } catch (const zd::FormatterException&) {
        }
      }
    });
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}
BENCHMARK(BM_Reflow)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_TinyFile(benchmark::State& state) {
  const zd::String text = u"class A { int x; }\n";
  for (auto _ : state) benchmark::DoNotOptimize(formatFile(text)->size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TinyFile)->Unit(benchmark::kMicrosecond);

}  // namespace
