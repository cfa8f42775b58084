// The layout engine alone on real files: every file of a corpus is
// tokenized, parsed and translated into its op stream once, outside the
// timing; each run builds the documents from the ops, searches their
// layouts and writes them flat into a buffer, file after file, on one core
// (BM_LayOutCorpus), reported as bytes of UTF-8 input per second over the
// process's CPU time, with the heap blocks allocated per run and the
// largest peak of live heap bytes during one file per input byte. Comments are laid out as written (no rewriting), so
// the figure is the document builder's, the search's and the writing's.
//
// The corpus is ZD_BENCH_SOURCES when set, else java.base/java/util of the
// JDK's src.zip (see BenchCorpus.h); files that do not parse are left out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "BenchCorpus.h"
#include "HeapCounter.h"
#include "LayOutOps.h"
#include "TranslatedOps.h"
#include "base/Arena.h"
#include "base/LargeStack.h"
#include "frontend/parse/JavaParser.h"
#include "layout/doc/Level.h"
#include "layout/doc/State.h"
#include "layout/io/Input.h"

namespace zd {
namespace {

// Collects what the documents write, as one text.
class FlatOutput final : public Output {
 public:
  void append(const doc::State&, StringView text, const Range&) override { text_ += text; }
  void appendNonNlsMarkers(const doc::State&, StringView text, const Range&, std::span<const int>) override {
    text_ += text;
  }
  void indent(int spaces) override { text_.append(static_cast<size_t>(spaces), u' '); }
  size_t size() const { return text_.size(); }

 private:
  String text_;
};

// The op stream of one file, made once, and the file's size in bytes.
struct Translated {
  Translated(const String& text, size_t bytes) : bytes(bytes), ops(text) {}

  size_t bytes;
  bench::TranslatedOps ops;
};

struct Corpus {
  std::vector<std::unique_ptr<Translated>> files;
  size_t bytes = 0;
};

const Corpus& corpus() {
  static const Corpus c = [] {
    Corpus out;
    const bench::SourceFiles& sources = bench::benchSources("java.base/java/util");
    LargeStack::runOnLargeStack(frontend::kMaxNestingDepth, [&] {
      for (size_t i = 0; i < sources.texts.size(); ++i) {
        auto t = std::make_unique<Translated>(sources.texts[i], sources.sizes[i]);
        if (!t->ops.parses()) continue;
        try {
          t->ops.translate();
        } catch (const std::exception&) {
          continue;
        }
        out.bytes += sources.sizes[i];
        out.files.push_back(std::move(t));
      }
    });
    return out;
  }();
  return c;
}

void BM_LayOutCorpus(benchmark::State& bench) {
  const Corpus& c = corpus();
  int64_t allocations = 0;
  double worst = 0;
  for (auto _ : bench) {
    LargeStack::runOnLargeStack(frontend::kMaxNestingDepth, [&] {
      int64_t before = bench::allocationCount;
      for (const auto& file : c.files) {
        bench::peakHeapBytes = bench::liveHeapBytes;
        int64_t live = bench::liveHeapBytes;
        Arena docs;
        bench::LaidOut laidOut = bench::layOutOps(docs, file->ops.ops());
        FlatOutput output;
        laidOut.root->write(laidOut.state, output);
        benchmark::DoNotOptimize(output.size());
        worst = std::max(worst, static_cast<double>(bench::peakHeapBytes - live) / static_cast<double>(file->bytes));
      }
      allocations = bench::allocationCount - before;
    });
  }
  bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations() * c.bytes));
  bench.counters["files"] = static_cast<double>(c.files.size());
  bench.counters["allocations"] = static_cast<double>(allocations);
  bench.counters["peak_heap_per_byte_max"] = worst;
}
BENCHMARK(BM_LayOutCorpus)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace zd
