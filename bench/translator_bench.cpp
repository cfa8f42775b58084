// Translation speed: the op stream of every file of a corpus, from the
// parsed tree to the drained builder (the level-21 translator's walk, with
// the builder's token checks), reported as bytes of UTF-8 input per second;
// and the same followed by build(), which places the comments. Tokenizing
// and parsing happen once, outside the timing. The corpus is
// ZD_BENCH_SOURCES when set, else java.base/java/util of the JDK's src.zip
// (unpacked once under the system's temporary directory), else the
// repository's examples.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "BenchCorpus.h"
#include "base/Arena.h"
#include "frontend/parse/JavaParser.h"
#include "java/JavaInput.h"
#include "layout/ops/OpsBuilder.h"
#include "translate/TranslatorRegistry.h"

namespace {

namespace fs = std::filesystem;

struct Source {
  std::unique_ptr<zd::JavaInput> input;
  std::unique_ptr<zd::platform::ParseResult> parse;
};

struct Corpus {
  std::vector<Source> sources;
  size_t bytes = 0;
};

const Corpus& corpus() {
  static const Corpus c = [] {
    Corpus out;
    const zd::bench::SourceFiles& files = zd::bench::benchSources("java.base/java/util");
    for (size_t i = 0; i < files.texts.size(); ++i) {
      const zd::String* text = &files.texts[i];
      Source source;
      try {
        source.input = std::make_unique<zd::JavaInput>(*text);
      } catch (const std::exception&) {
        continue;
      }
      source.parse = std::make_unique<zd::platform::ParseResult>(zd::platform::parse(*text));
      if (source.parse->hasErrors()) continue;
      source.input->setCompilationUnit(source.parse->getCompilationUnit());
      out.bytes += files.sizes[i];
      out.sources.push_back(std::move(source));
    }
    return out;
  }();
  return c;
}

void translate(const Source& source, bool build) {
  zd::Arena arena;
  zd::OpsBuilder builder(*source.input, arena);
  std::unique_ptr<zd::JavaInputAstVisitor> visitor = zd::createTranslatorForRelease(zd::kFeatureRelease, builder, 2);
  visitor->scan(source.parse->getCompilationUnit());
  builder.sync(static_cast<int>(source.input->getText().size()));
  builder.drain();
  if (build) benchmark::DoNotOptimize(builder.build());
}

void BM_Translate(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    for (const Source& source : c.sources) translate(source, false);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
  state.counters["files"] = static_cast<double>(c.sources.size());
}
BENCHMARK(BM_Translate)->Unit(benchmark::kMillisecond);

void BM_TranslateAndBuild(benchmark::State& state) {
  const Corpus& c = corpus();
  for (auto _ : state) {
    for (const Source& source : c.sources) translate(source, true);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
  state.counters["files"] = static_cast<double>(c.sources.size());
}
BENCHMARK(BM_TranslateAndBuild)->Unit(benchmark::kMillisecond);

}  // namespace
