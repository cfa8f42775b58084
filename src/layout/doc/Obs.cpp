/*
 * Ties the nodes of the search tree to a sink. Both node constructors announce themselves at once
 * and keep the handle they get back; an attempt's final state, and later the id of the accepted
 * attempt, go through those handles. A level node takes its sink from the attempt above it, so one
 * sink serves the whole tree.
 */
#include "layout/doc/Obs.h"

#include "base/Errors.h"
#include "layout/doc/Level.h"

namespace zd::doc {

namespace {

class NoopFinishExplorationNode final : public FinishExplorationNode {
 public:
  void finishNode(Level&, const State&) override {}
};

class NoopFinishLevelNode final : public FinishLevelNode {
 public:
  void finishNode(UniqueId) override {}
};

// Static storage keeps both handles valid after the sink that returned them is destroyed.
NoopFinishExplorationNode noopFinishExplorationNode;
NoopFinishLevelNode noopFinishLevelNode;

}  // namespace

std::string NoopSink::getOutput() { throw RuntimeError(std::string("Not supposed to get the output")); }

FinishExplorationNode& NoopSink::startExplorationNode(UniqueId, std::optional<UniqueId>, StringView, int,
                                                      const State*) {
  return noopFinishExplorationNode;
}

FinishLevelNode& NoopSink::writeLevelNode(UniqueId, UniqueId, const State&, Level&) { return noopFinishLevelNode; }

ExplorationNode::ExplorationNode(const LevelNode* parent, StringView humanDescription, Sink& sink, int startColumn,
                                 const State* incomingState)
    : sink_(sink),
      finishNode_(sink.startExplorationNode(id, parent ? std::optional<UniqueId>(parent->id) : std::nullopt,
                                            humanDescription, startColumn, incomingState)),
      parentLevel_(parent ? &parent->level() : nullptr) {}

LevelNode ExplorationNode::newChildNode(Level& level, const State& incomingState) {
  // Built directly in the caller's storage, so the id already reported to the sink stays the
  // caller's node's id.
  return LevelNode(*this, level, incomingState);
}

void ExplorationNode::finish(const State& finalState) {
  // The root has no level to pass on, so finishing it reports nothing.
  if (parentLevel_) finishNode_.finishNode(*parentLevel_, finalState);
}

LevelNode::LevelNode(const ExplorationNode& parent, Level& level, const State& incomingState)
    : startColumn_(incomingState.column()),
      level_(level),
      sink_(parent.sink()),
      finishLevelNode_(sink_.writeLevelNode(id, parent.id, incomingState, level)) {}

namespace Obs {

ExplorationNode createRoot(Sink& sink) { return ExplorationNode(nullptr, u"(initial node)", sink, 0, nullptr); }

}  // namespace Obs

}  // namespace zd::doc
