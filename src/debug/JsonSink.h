// JsonSink: the sink of the line-breaking search that records every
// exploration and every level the search lays out as one JSON tree (the
// debug dump's "formatterDecisions"). Exploration nodes hold level nodes in
// "children", level nodes hold exploration nodes; each node is appended to
// its parent when it starts, so the tree keeps the order of the search, and
// its finisher adds the keys that come after "children". One sink serves one
// layout pass on one thread.
#pragma once

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "debug/JsonDocVisitor.h"
#include "layout/doc/Obs.h"

namespace zd {

class JsonSink final : public doc::Sink {
 public:
  // The root exploration as compact JSON; "null" when none was started.
  std::string getOutput() override;
  // The ids the record gives token docs, for the rest of the dump to share.
  TokenDocIds& tokenDocIds() { return tokenDocIds_; }
  doc::FinishExplorationNode& startExplorationNode(UniqueId explorationId, std::optional<UniqueId> parentLevelId,
                                                   StringView humanDescription, int startColumn,
                                                   const doc::State* incomingState) override;
  doc::FinishLevelNode& writeLevelNode(UniqueId levelNodeId, UniqueId parentExplorationId,
                                       const doc::State& incomingState, doc::Level& level) override;

 private:
  struct Node {
    doc::Json head = doc::Json::object();  // the keys before "children"
    std::vector<Node*> children;
    doc::Json tail = doc::Json::object();  // the keys a finisher adds
  };
  class FinishExploration;
  class FinishLevel;

  doc::Json toJson(const Node& node) const;
  Node& newChild(UniqueId parentId);

  TokenDocIds tokenDocIds_;
  std::deque<Node> nodes_;
  std::unordered_map<UniqueId, Node*> byId_;
  Node* root_ = nullptr;
  std::vector<std::unique_ptr<doc::FinishExplorationNode>> explorationFinishers_;
  std::vector<std::unique_ptr<doc::FinishLevelNode>> levelFinishers_;
};

}  // namespace zd
