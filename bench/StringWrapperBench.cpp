// String reflow: the line pre-tests over a text that needs nothing, and the
// reflower's edits over texts with many long literals, with end-of-line
// markers and with adjacent literals (the parse included), against the
// parse alone.
#include <benchmark/benchmark.h>

#include "format/reflow/StringWrapper.h"

namespace zd {
namespace {

// 153 characters, so a literal holding it passes the 120 given to the reflower before its indent
// and quotes are counted.
const String kWords =
    u"one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
    u"sixteen seventeen eighteen nineteen twenty twenty-one twenty-two";

// A class of `fields` fields, each made by `field`.
template <class F>
String classOf(int fields, F field) {
  String text = u"class A {\n";
  // Nothing is added between fields, so each string from `field` has to end with its own newline.
  for (int i = 0; i < fields; ++i) text += field(i);
  return text + u"}\n";
}

// Even the longest line, for i = 9999, has 65 characters, well under 120, so no line is too long.
void needWrappingNothingToDo(benchmark::State& state) {
  String text = classOf(static_cast<int>(state.range(0)), [](int i) {
    return u"    private static final int FIELD_" + toString16(i) + u" = compute(\"short\", " + toString16(i) + u");\n";
  });
  for (auto _ : state) benchmark::DoNotOptimize(StringWrapper::needWrapping(120, text));
  // Doubled because size() counts UTF-16 units of two bytes each; the rate is therefore not in
  // UTF-8 bytes.
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()) * 2);
}
BENCHMARK(needWrappingNothingToDo)->Arg(10000);

// Builds the same text as longLiterals, so at equal field counts the difference between the two is
// the cost beyond parsing.
void parseOnly(benchmark::State& state) {
  String text = classOf(static_cast<int>(state.range(0)),
                        [](int i) { return u"    String s" + toString16(i) + u" = \"" + kWords + u"\";\n"; });
  for (auto _ : state) benchmark::DoNotOptimize(StringWrapper::parse(text, false));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(parseOnly)->Arg(1000)->Arg(10000);

void longLiterals(benchmark::State& state) {
  String text = classOf(static_cast<int>(state.range(0)),
                        [](int i) { return u"    String s" + toString16(i) + u" = \"" + kWords + u"\";\n"; });
  for (auto _ : state) benchmark::DoNotOptimize(StringWrapper::getReflowReplacements(120, 8, text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(longLiterals)->Arg(1000)->Arg(10000);

// A marker's number is the position of its literal on the line: 1 is "x", 2 the long one.
// Splitting the second literal over lines changes which numbers each line needs.
void longLiteralsWithMarkers(benchmark::State& state) {
  String text = classOf(static_cast<int>(state.range(0)), [](int i) {
    return u"    String s" + toString16(i) + u" = f(\"x\", \"" + kWords + u"\"); //$NON-NLS-1$ //$NON-NLS-2$\n";
  });
  for (auto _ : state) benchmark::DoNotOptimize(StringWrapper::getReflowReplacements(120, 8, text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(longLiteralsWithMarkers)->Arg(1000)->Arg(10000);

// Lines stay within 35 characters here, so what is measured is the handling of concatenated
// literals, not of overlong ones.
void adjacentLiterals(benchmark::State& state) {
  String text = classOf(static_cast<int>(state.range(0)),
                        [](int i) { return u"    String s" + toString16(i) + u" = \"a\" + \"b\" + \"c\";\n"; });
  for (auto _ : state) benchmark::DoNotOptimize(StringWrapper::getReflowReplacements(120, 8, text));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(adjacentLiterals)->Arg(1000)->Arg(10000);

}  // namespace
}  // namespace zd
