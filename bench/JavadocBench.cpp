// Javadoc formatting speed on long comments: running text with inline tags,
// lists and code blocks, and comments built to defeat naive matching (open
// tags without '>', HTML comments without an end, long runs of blanks). The
// time per unit should stay flat as the comments grow.
#include <benchmark/benchmark.h>

#include "base/Text.h"
#include "javadoc/JavadocFormatter.h"

namespace {

using zd::String;

String typicalComment(int paragraphs) {
  String text = u"/**\n";
  for (int i = 0; i < paragraphs; ++i) {
    text += u"   * Returns the {@code value} of this {@link Foo#bar(int) bar}, which must be\n";
    text += u"   * non-negative; see <a href=\"https://example.com/\">the site</a> for more.\n";
    text += u"   * <ul>\n   *   <li>one item\n   *   <li>another item</li>\n   * </ul>\n";
    text += u"   * <pre>{@code\n   *     int x = 1;\n   *     run(x);\n   * }</pre>\n   *\n";
  }
  text += u"   * @param value the value\n   * @return the result\n   */";
  return text;
}

String adversarialComment(int pieces) {
  String text = u"/**\n * ";
  for (int i = 0; i < pieces; ++i) text += u"<p <code <!-- ";
  text += String(static_cast<size_t>(pieces) * 8, u' ');
  text += u"x\n */";
  return text;
}

void formatComment(benchmark::State& state, const String& comment) {
  zd::javadoc::JavadocFormatter formatter(120);
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatter.formatJavadoc(comment, 2));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(comment.size()) * 2);
}

void BM_TypicalComment(benchmark::State& state) {
  formatComment(state, typicalComment(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_TypicalComment)->Range(1, 4096);

void BM_AdversarialComment(benchmark::State& state) {
  formatComment(state, adversarialComment(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_AdversarialComment)->Range(16, 16384);

}  // namespace
