// LayOutOps: the layout step as the layout benchmarks measure it, an op
// stream built into docs and searched for its breaks at a width, with
// comments written as they stand (their re-wrapping has benchmarks of its
// own), and nothing recorded of the search.
#pragma once

#include <vector>

#include "base/Arena.h"
#include "layout/doc/CommentsHelper.h"
#include "layout/doc/DocBuilder.h"
#include "layout/doc/Level.h"
#include "layout/doc/Obs.h"
#include "layout/doc/State.h"
#include "layout/io/Tok.h"

namespace zd::bench {

// Leaves every comment as it stands.
class NoComments final : public CommentsHelper {
 public:
  String rewrite(const Tok& tok, int, int) override { return String(tok.getSourceText()); }
};

// The root level of the docs and the state the search chose for them.
struct LaidOut {
  doc::Level* root;
  doc::State state;
};

// Builds the docs of `ops` (a list of ops or an OpList) in `docs` and lays
// them out at `maxWidth`.
template <typename Ops>
LaidOut layOutOps(Arena& docs, const Ops& ops, int maxWidth = 120) {
  doc::Level* root = doc::DocBuilder(docs).withOps(ops).build();
  doc::NoopSink sink;
  doc::ExplorationNode node = doc::Obs::createRoot(sink);
  NoComments comments;
  doc::State state = root->computeBreaks(comments, maxWidth, doc::State::startingState(), node);
  return LaidOut{root, state};
}

}  // namespace zd::bench
