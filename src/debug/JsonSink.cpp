/*
 * Records the search as linked nodes while it runs and turns them into JSON only in getOutput.
 * Starting an exploration or a level files its node under its id, which is how later children find
 * their parent, and returns a finisher that fills in the outcome. The sink owns nodes and
 * finishers alike, so the references it hands out hold only as long as it does.
 */
#include "debug/JsonSink.h"

#include "base/Errors.h"
#include "layout/doc/Level.h"

namespace zd {

class JsonSink::FinishExploration final : public doc::FinishExplorationNode {
 public:
  FinishExploration(Node& node, TokenDocIds& tokenIds) : node_(node), tokenIds_(tokenIds) {}
  // Tree and state are converted at once, so neither is referred to after the call.
  void finishNode(doc::Level& outputLevel, const doc::State& finalState) override {
    doc::Json result = doc::Json::object();
    result["outputLevel"] = doc::JsonDocVisitor(finalState, tokenIds_).visit(&outputLevel);
    result["finalState"] = doc::toJson(finalState);
    node_.tail["result"] = std::move(result);
  }

 private:
  Node& node_;
  TokenDocIds& tokenIds_;
};

class JsonSink::FinishLevel final : public doc::FinishLevelNode {
 public:
  explicit FinishLevel(Node& node) : node_(node) {}
  void finishNode(UniqueId acceptedExplorationId) override {
    node_.tail["acceptedExplorationId"] = acceptedExplorationId;
  }

 private:
  Node& node_;
};

// The parent is looked up first, so an unknown id throws before a node is added. Appending to a
// deque leaves references to its elements valid, which the child pointers, byId_ and the finishers
// rely on.
JsonSink::Node& JsonSink::newChild(UniqueId parentId) {
  auto parent = byId_.find(parentId);
  if (parent == byId_.end()) throw IllegalStateError("no node " + std::to_string(parentId) + " was recorded");
  Node& node = nodes_.emplace_back();
  parent->second->children.push_back(&node);
  return node;
}

doc::FinishExplorationNode& JsonSink::startExplorationNode(UniqueId explorationId,
                                                           std::optional<UniqueId> parentLevelId,
                                                           StringView humanDescription, int startColumn,
                                                           const doc::State* incomingState) {
  Node* node;
  if (parentLevelId) {
    node = &newChild(*parentLevelId);
  } else {
    // An exploration without a parent becomes the root, and getOutput writes only what hangs from
    // it.
    node = &nodes_.emplace_back();
    root_ = node;
  }
  node->head["type"] = "exploration";
  node->head["id"] = explorationId;
  if (parentLevelId) node->head["parentId"] = *parentLevelId;
  node->head["humanDescription"] = toUtf8(humanDescription);
  node->head["startColumn"] = startColumn;
  if (incomingState) node->head["incomingState"] = doc::toJson(*incomingState);
  // Explorations and levels share this map, so an id must not occur in both kinds.
  byId_[explorationId] = node;
  explorationFinishers_.push_back(std::make_unique<FinishExploration>(*node, tokenDocIds_));
  return *explorationFinishers_.back();
}

doc::FinishLevelNode& JsonSink::writeLevelNode(UniqueId levelNodeId, UniqueId parentExplorationId,
                                               const doc::State& incomingState, doc::Level& level) {
  Node& node = newChild(parentExplorationId);
  node.head["type"] = "level";
  node.head["id"] = levelNodeId;
  node.head["levelId"] = level.id;
  node.head["parentId"] = parentExplorationId;
  node.head["flat"] = toUtf8(level.getFlat());
  node.head["toString"] = toUtf8(level.toString());
  node.head["incomingState"] = doc::toJson(incomingState);
  node.head["openOp"] = doc::toJson(*level.openOp());
  node.head["evaluatedIndent"] = level.getPlusIndent()->eval(incomingState);
  byId_[levelNodeId] = &node;
  levelFinishers_.push_back(std::make_unique<FinishLevel>(node));
  return *levelFinishers_.back();
}

// Works on a copy of head, so the record stays unchanged. A level reads type, id and its other
// head keys, then "children", then "acceptedExplorationId"; a node not yet finished simply ends at
// "children". The member name hides the free toJson functions, hence the doc:: prefix on those
// calls.
doc::Json JsonSink::toJson(const Node& node) const {
  doc::Json j = node.head;
  doc::Json children = doc::Json::array();
  for (const Node* child : node.children) children.push_back(toJson(*child));
  j["children"] = std::move(children);
  for (auto it = node.tail.begin(); it != node.tail.end(); ++it) j[it.key()] = it.value();
  return j;
}

std::string JsonSink::getOutput() {
  if (!root_) return "null";
  return toJson(*root_).dump();
}

}  // namespace zd
