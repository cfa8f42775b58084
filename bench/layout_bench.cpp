// Pathological documents for the line-breaking search: deeply nested levels
// of each break behaviour, one level with thousands of breaks, and long
// chains of last-level attempts. Reports the time per layout and, as
// counters, the peak heap in use during one layout (states, memos, texts)
// and the arena bytes of the document. None of these may grow exponentially
// with the nesting.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <new>
#include <vector>

#include "HeapCounter.h"
#include "LayOutOps.h"
#include "base/Arena.h"
#include "layout/doc/Break.h"
#include "layout/doc/CommentsHelper.h"
#include "layout/doc/DocBuilder.h"
#include "layout/doc/Level.h"
#include "layout/doc/Obs.h"
#include "layout/doc/State.h"
#include "layout/doc/Token.h"
#include "layout/io/Input.h"
#include "layout/ops/OpenOp.h"

namespace zd::doc {
namespace {

// Builds op streams over made-up input tokens.
class Stream {
 public:
  Arena arena;
  std::vector<Op*> ops;

  void token(StringView text) {
    const String& owned = texts_.emplace_back(text);
    toks_.emplace_back(static_cast<int>(toks_.size()), StringView(owned), 0, true, std::nullopt);
    tokens_.emplace_back(AttachedToks(), &toks_.back(), AttachedToks());
    ops.push_back(Token::make(arena, tokens_.back(), Token::RealOrImaginary::REAL, Indent::ZERO));
  }
  void brk(FillMode mode, StringView flat, int plusIndent = 0) {
    ops.push_back(Break::make(arena, mode, String(flat), indent(plusIndent)));
  }
  void open(int plusIndent, BreakBehaviour behaviour = BreakBehaviour::breakThisLevel(),
            LastLevelBreakability breakability = LastLevelBreakability::ABORT) {
    ops.push_back(OpenOp::builder()
                      .plusIndent(indent(plusIndent))
                      .breakBehaviour(behaviour)
                      .breakabilityIfLastLevel(breakability)
                      .build(arena));
  }
  void close() { ops.push_back(&CloseOp::CLOSE); }

 private:
  const Indent* indent(int n) { return n == 0 ? Indent::ZERO : Indent::Const::make(arena, n); }

  std::deque<String> texts_;  // a deque keeps them in place for the toks' views
  std::deque<Tok> toks_;
  std::deque<zd::Token> tokens_;
};

void layOut(benchmark::State& bench, Stream& stream, int maxWidth) {
  int64_t before = bench::liveHeapBytes;
  int64_t peak = 0;
  for (auto _ : bench) {
    Arena docs;
    Level* root = DocBuilder(docs).withOps(stream.ops).build();
    bench::peakHeapBytes = bench::liveHeapBytes;
    bench::NoComments comments;
    NoopSink sink;
    ExplorationNode node = Obs::createRoot(sink);
    State state = root->computeBreaks(comments, maxWidth, State::startingState(), node);
    benchmark::DoNotOptimize(state.numLines());
    peak = std::max(peak, bench::peakHeapBytes - before);
  }
  bench.counters["peakHeapKiB"] = static_cast<double>(peak) / 1024.0;
  bench.counters["opsArenaKiB"] = static_cast<double>(stream.arena.bytesAllocated()) / 1024.0;
}

// f(f(f(...x...))) with every level broken by the given behaviour.
void nested(Stream& s, int depth, BreakBehaviour behaviour, LastLevelBreakability breakability) {
  for (int i = 0; i < depth; ++i) {
    s.open(4, behaviour, breakability);
    s.token(u"function(");
    s.brk(FillMode::UNIFIED, u"");
  }
  s.token(u"argument");
  for (int i = 0; i < depth; ++i) {
    s.token(u")");
    s.close();
  }
}

void BM_NestedBreakThisLevel(benchmark::State& bench) {
  Stream s;
  nested(s, static_cast<int>(bench.range(0)), BreakBehaviour::breakThisLevel(), LastLevelBreakability::ABORT);
  layOut(bench, s, 100);
}
BENCHMARK(BM_NestedBreakThisLevel)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_NestedPreferLastAccept(benchmark::State& bench) {
  Stream s;
  nested(s, static_cast<int>(bench.range(0)), BreakBehaviour::preferBreakingLastInnerLevel(false),
         LastLevelBreakability::ACCEPT_INLINE_CHAIN);
  layOut(bench, s, 100);
}
BENCHMARK(BM_NestedPreferLastAccept)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_NestedPreferLastCheckInner(benchmark::State& bench) {
  Stream s;
  nested(s, static_cast<int>(bench.range(0)), BreakBehaviour::preferBreakingLastInnerLevel(true),
         LastLevelBreakability::CHECK_INNER);
  layOut(bench, s, 100);
}
BENCHMARK(BM_NestedPreferLastCheckInner)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_NestedBreakOnlyIfInnerLevelsFit(benchmark::State& bench) {
  Stream s;
  nested(s, static_cast<int>(bench.range(0)), BreakBehaviour::breakOnlyIfInnerLevelsThenFitOnOneLine(false),
         LastLevelBreakability::ACCEPT_INLINE_CHAIN);
  layOut(bench, s, 100);
}
BENCHMARK(BM_NestedBreakOnlyIfInnerLevelsFit)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// Strategy levels with plain levels between them.
void BM_NestedAlternating(benchmark::State& bench) {
  Stream s;
  int depth = static_cast<int>(bench.range(0));
  for (int i = 0; i < depth; ++i) {
    if (i % 2 == 0) {
      s.open(4, BreakBehaviour::breakOnlyIfInnerLevelsThenFitOnOneLine(false),
             LastLevelBreakability::ACCEPT_INLINE_CHAIN);
    } else {
      s.open(4, BreakBehaviour::preferBreakingLastInnerLevel(true), LastLevelBreakability::CHECK_INNER);
    }
    s.token(u"x = ");
    s.brk(FillMode::UNIFIED, u" ");
    s.open(0);
    s.token(u"call(");
    s.brk(FillMode::UNIFIED, u"");
  }
  s.token(u"argument");
  for (int i = 0; i < depth; ++i) {
    s.token(u")");
    s.close();
    s.close();
  }
  layOut(bench, s, 100);
}
BENCHMARK(BM_NestedAlternating)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// One level holding n breaks between short tokens.
void wide(Stream& s, int n, FillMode mode) {
  s.open(8);
  s.token(u"start");
  for (int i = 0; i < n; ++i) {
    s.brk(mode, u" ");
    s.token(u"item,");
  }
  s.close();
}

void BM_WideUnified(benchmark::State& bench) {
  Stream s;
  wide(s, static_cast<int>(bench.range(0)), FillMode::UNIFIED);
  layOut(bench, s, 100);
}
BENCHMARK(BM_WideUnified)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_WideIndependent(benchmark::State& bench) {
  Stream s;
  wide(s, static_cast<int>(bench.range(0)), FillMode::INDEPENDENT);
  layOut(bench, s, 100);
}
BENCHMARK(BM_WideIndependent)->Arg(5000)->Unit(benchmark::kMillisecond);

// receiver.call(x).call(x)... as nested levels whose last doc is the next
// link, each asking for its last level first: every level starts a chain of
// last-level attempts down to the end.
void chain(Stream& s, int links) {
  for (int i = 0; i < links; ++i) {
    s.open(4, BreakBehaviour::preferBreakingLastInnerLevel(true), LastLevelBreakability::CHECK_INNER);
    s.token(u".call(");
    s.brk(FillMode::UNIFIED, u"");
  }
  s.token(u"receiver");
  for (int i = 0; i < links; ++i) {
    s.open(0, BreakBehaviour::breakThisLevel(), LastLevelBreakability::ACCEPT_INLINE_CHAIN);
    s.brk(FillMode::UNIFIED, u"");
    s.token(u"arg)");
    s.close();
    s.close();
  }
}

void BM_LastLevelChain(benchmark::State& bench) {
  Stream s;
  chain(s, static_cast<int>(bench.range(0)));
  layOut(bench, s, 100);
}
BENCHMARK(BM_LastLevelChain)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zd::doc
