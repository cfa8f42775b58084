// The output writer and the comment rewriter on large inputs: writing a
// document of many short lines with blank-line wishes, computing the
// replacements for the whole text and for many small ranges, and
// rewriting every comment of a text at its column (wrapping the long ones).
#include <benchmark/benchmark.h>

#include <memory>

#include "java/JavaCommentsHelper.h"
#include "java/JavaInput.h"
#include "java/JavaOutput.h"
#include "layout/doc/State.h"

namespace zd {
namespace {

// `lines` statements "int fieldN = N;", one per line.
String statements(int lines) {
  String text;
  for (int i = 0; i < lines; ++i) text += u"int field" + toString16(i) + u" = " + toString16(i) + u";\n";
  return text;
}

// One region per statement and a wish to keep the input's blank lines
// before every tenth one.
InputMetadata metadataFor(const JavaInput& input) {
  std::map<int, BlankLineWanted> blankLines;
  RangeSet regions;
  int first = 0;
  int statement = 0;
  for (const Token& token : input.getTokens()) {
    int k = token.getTok().getIndex();
    if (token.getTok().getText() == u";") {
      regions.add(Range::closed(first, k));
      if (++statement % 10 == 0) blankLines.emplace(k + 1, BlankLineWanted::PRESERVE);
      first = k + 1;
    }
  }
  return InputMetadata(std::move(blankLines), std::move(regions));
}

// Writes every token as the docs would: spaces between the tokens of a
// statement, a broken break with an indent after each.
void writeAll(const JavaInput& input, JavaOutput& output) {
  doc::State state;
  for (const Token& token : input.getTokens()) {
    const Tok& tok = token.getTok();
    output.append(state, tok.getSourceText(), Range::closedOpen(tok.getIndex(), tok.getIndex() + 1));
    if (tok.getText() == u";") {
      output.append(state, u"\n", EMPTY_RANGE);
      output.indent(2);
    } else {
      output.append(state, u" ", EMPTY_RANGE);
    }
  }
  output.flush();
}

void writeOutput(benchmark::State& state) {
  JavaInput input(statements(static_cast<int>(state.range(0))));
  InputMetadata metadata = metadataFor(input);
  for (auto _ : state) {
    JavaOutput output(input, metadata);
    writeAll(input, output);
    benchmark::DoNotOptimize(output.getLineCount());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(input.getTokens().size()));
}
BENCHMARK(writeOutput)->Arg(1000)->Arg(100000);

// Replacements for the whole text, or for one character of every tenth line.
void formatReplacements(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  JavaInput input(statements(lines));
  JavaOutput output(input, metadataFor(input));
  writeAll(input, output);
  std::vector<Range> characterRanges;
  if (state.range(1) == 0) {
    characterRanges.push_back(Range::closedOpen(0, length(input.getText())));
  } else {
    int position = 0;
    for (int i = 0; i < lines; ++i) {
      if (i % 10 == 0) characterRanges.push_back(Range::closedOpen(position, position + 1));
      position = input.getText().find(u'\n', position) + 1;
    }
  }
  RangeSet tokenRanges = input.characterRangesToTokenRanges(characterRanges);
  size_t replacements = 0;
  for (auto _ : state) {
    std::vector<Replacement> r = output.getFormatReplacements(tokenRanges);
    replacements = r.size();
    benchmark::DoNotOptimize(r);
  }
  state.counters["replacements"] = static_cast<double>(replacements);
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(formatReplacements)->Args({100000, 0})->Args({100000, 1});

// Every comment of a text of long trailing line comments and block comments.
void rewriteComments(benchmark::State& state) {
  String text = u"class A {\n";
  for (int i = 0; i < state.range(0); ++i) {
    text += u"  int f" + toString16(i) +
            u"; //the value of the field, which is long enough that its trailing comment has to wrap onto another line "
            u"or two at the usual column limit\n";
    text += u"  /*\n       * a block comment\n     with a line without a star\n   */\n";
  }
  text += u"}\n";
  JavaInput input(text);
  JavaCommentsHelper helper(input, JavaFormatterOptions::defaultOptions());
  int64_t comments = 0;
  for (auto _ : state) {
    for (const Tok& tok : input.getToks()) {
      if (!tok.isComment()) continue;
      benchmark::DoNotOptimize(helper.rewrite(tok, 120, input.columnOf(tok)));
      ++comments;
    }
  }
  state.SetItemsProcessed(comments);
}
BENCHMARK(rewriteComments)->Arg(10000);

}  // namespace
}  // namespace zd
