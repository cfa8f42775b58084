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

#include "java/JavaInput.h"
#include "platform/JavaScanner.h"

namespace {

namespace fs = std::filesystem;

struct Corpus {
  std::vector<zd::String> texts;
  size_t bytes = 0;
};

fs::path corpusDir() {
  if (const char* dir = std::getenv("ZD_BENCH_SOURCES")) return dir;
  fs::path zip = "/usr/lib/jvm/temurin-25-jdk-amd64/lib/src.zip";
  if (fs::exists(zip)) {
    fs::path dir = fs::temp_directory_path() / "zoruduzav-bench-sources";
    if (!fs::exists(dir / "java.base")) {
      std::string command = "unzip -qo '" + zip.string() + "' 'java.base/*' -d '" + dir.string() + "'";
      if (std::system(command.c_str()) != 0) return fs::path(ZD_SOURCE_DIR) / "examples";
    }
    return dir / "java.base";
  }
  return fs::path(ZD_SOURCE_DIR) / "examples";
}

const Corpus& corpus() {
  static const Corpus c = [] {
    Corpus out;
    for (const auto& entry : fs::recursive_directory_iterator(corpusDir())) {
      if (entry.path().extension() != ".java") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      std::optional<zd::String> text = zd::decodeUtf8(bytes.str());
      if (!text) continue;
      out.bytes += bytes.str().size();
      out.texts.push_back(std::move(*text));
    }
    return out;
  }();
  return c;
}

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
      zd::platform::Log log;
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
      zd::platform::Log log;
      zd::platform::JavaScanner scanner(text, log);
      while (scanner.token().kind != zd::platform::TokenKind::EOF_) scanner.nextToken();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.bytes));
}
BENCHMARK(BM_Scanner)->Unit(benchmark::kMillisecond);

}  // namespace
