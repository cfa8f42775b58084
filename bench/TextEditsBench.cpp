// Applying many small replacements to a large text, as string reflow and
// partial formatting do, and expanding a long argument file.
#include <benchmark/benchmark.h>

#include "cli/CommandLineOptionsParser.h"
#include "format/Utils.h"

namespace zd {
namespace {

// A text of `lines` lines and one replacement per line that rewrites its
// indentation.
void applyReplacements(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  String text;
  std::vector<Replacement> replacements;
  for (int i = 0; i < lines; ++i) {
    int start = length(text);
    text += u"    int field" + toString16(i) + u" = 0;\n";
    replacements.push_back(Replacement::create(start, start + 4, u"  "));
  }
  for (auto _ : state) benchmark::DoNotOptimize(Utils::applyReplacements(text, replacements));
  state.SetItemsProcessed(state.iterations() * lines);
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()) * 2);
}
BENCHMARK(applyReplacements)->Arg(1000)->Arg(100000);

void splitParams(benchmark::State& state) {
  std::string text;
  for (int i = 0; i < 100000; ++i)
    text += "--lines=" + std::to_string(i) + " 'src/My File" + std::to_string(i) + ".java'\n";
  for (auto _ : state) benchmark::DoNotOptimize(CommandLineOptionsParser::splitParams(text));
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(splitParams);

}  // namespace
}  // namespace zd
