// Obs: the observer of the line-breaking search. It sees the search as a
// tree: a level node for every level the search lays out, under it an
// exploration node for every layout attempt made for that level, under each
// attempt the level nodes of the inner levels laid out during it, and so on.
// Every node reports to a Sink: NoopSink records nothing (normal
// formatting); the debug sink of the command line turns the tree into the
// debug dump. The search never reads anything back from the observer.
//
// Nodes live on the stack of the search for exactly as long as the attempt
// they stand for; each takes an id from the process-wide counter. The
// finishing handles a sink returns are owned by the sink and must stay valid
// until it is destroyed; NoopSink returns shared stateless ones, so reporting
// to it allocates nothing.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "base/HasUniqueId.h"
#include "base/Text.h"
#include "layout/doc/State.h"

namespace zd::doc {

class Level;

// Called when an exploration produced a state.
class FinishExplorationNode {
 public:
  virtual ~FinishExplorationNode() = default;
  virtual void finishNode(Level& outputLevel, const State& finalState) = 0;
};

// Called when the search accepted one exploration of a level.
class FinishLevelNode {
 public:
  virtual ~FinishLevelNode() = default;
  virtual void finishNode(UniqueId acceptedExplorationId) = 0;
};

class Sink {
 public:
  virtual ~Sink() = default;
  // The recorded tree as (JSON) text, UTF-8.
  virtual std::string getOutput() = 0;
  // incomingState is null for the root.
  virtual FinishExplorationNode& startExplorationNode(UniqueId explorationId, std::optional<UniqueId> parentLevelId,
                                                      StringView humanDescription, int startColumn,
                                                      const State* incomingState) = 0;
  virtual FinishLevelNode& writeLevelNode(UniqueId levelNodeId, UniqueId parentExplorationId,
                                          const State& incomingState, Level& level) = 0;
  // True for a sink that records nothing; the search may then replay a
  // layout it already made instead of exploring it again.
  virtual bool recordsNothing() const { return false; }
};

// Records nothing; asking it for its output fails.
class NoopSink final : public Sink {
 public:
  // Fails with a runtime error "Not supposed to get the output".
  std::string getOutput() override;
  FinishExplorationNode& startExplorationNode(UniqueId, std::optional<UniqueId>, StringView, int,
                                              const State*) override;
  FinishLevelNode& writeLevelNode(UniqueId, UniqueId, const State&, Level&) override;
  bool recordsNothing() const override { return true; }
};

class LevelNode;

// One attempt's result: its state, and the means to report it as accepted.
class Exploration {
 public:
  Exploration(UniqueId explorationId, State state, const LevelNode* levelNode)
      : explorationId_(explorationId), state_(std::move(state)), levelNode_(levelNode) {}

  // Reports this attempt as the one its level keeps; returns its state.
  State markAccepted() const&;
  // The same for an attempt about to be dropped: its state is moved out
  // rather than copied.
  State markAccepted() &&;
  // The state, reporting nothing.
  const State& state() const { return state_; }
  UniqueId explorationId() const { return explorationId_; }

 private:
  UniqueId explorationId_;
  State state_;
  const LevelNode* levelNode_;
};

// One layout attempt for a level (or the root of the search).
class ExplorationNode : public HasUniqueId {
 public:
  // parent is null for the root; incomingState is null when there is none.
  ExplorationNode(const LevelNode* parent, StringView humanDescription, Sink& sink, int startColumn,
                  const State* incomingState);

  // A level node for a level laid out during this attempt.
  LevelNode newChildNode(Level& level, const State& incomingState);
  // Reports the state the attempt produced (nothing for the root).
  void finish(const State& finalState);

  Sink& sink() const { return sink_; }
  // The level of the parent level node; null for the root.
  Level* parentLevel() const { return parentLevel_; }

 private:
  Sink& sink_;
  FinishExplorationNode& finishNode_;
  Level* parentLevel_;
};

// One level the search lays out, under the attempt that laid it out.
class LevelNode : public HasUniqueId {
 public:
  LevelNode(const ExplorationNode& parent, Level& level, const State& incomingState);

  // Runs one attempt that always produces a state.
  template <typename F>
  Exploration explore(StringView humanDescription, const State& incomingState, F&& explorationFunction) const {
    ExplorationNode node(this, humanDescription, sink_, startColumn_, &incomingState);
    State newState = explorationFunction(node);
    node.finish(newState);
    return Exploration(node.id, std::move(newState), this);
  }

  // Runs one attempt that may produce nothing; an attempt without a state is
  // started but never finished.
  template <typename F>
  std::optional<Exploration> maybeExplore(StringView humanDescription, const State& incomingState,
                                          F&& explorationFunction) const {
    ExplorationNode node(this, humanDescription, sink_, startColumn_, &incomingState);
    std::optional<State> result = explorationFunction(node);
    if (!result) return std::nullopt;
    node.finish(*result);
    return Exploration(node.id, std::move(*result), this);
  }

  int startColumn() const { return startColumn_; }
  Level& level() const { return level_; }
  Sink& sink() const { return sink_; }
  FinishLevelNode& finishLevelNode() const { return finishLevelNode_; }

 private:
  int startColumn_;
  Level& level_;
  Sink& sink_;
  FinishLevelNode& finishLevelNode_;
};

inline State Exploration::markAccepted() const& {
  levelNode_->finishLevelNode().finishNode(explorationId_);
  return state_;
}

inline State Exploration::markAccepted() && {
  levelNode_->finishLevelNode().finishNode(explorationId_);
  return std::move(state_);
}

namespace Obs {

// The root of the search: no parent, "(initial node)", column 0, no state.
ExplorationNode createRoot(Sink& sink);

}  // namespace Obs

}  // namespace zd::doc
