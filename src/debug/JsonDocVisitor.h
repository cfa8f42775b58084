// JsonDocVisitor: the laid-out document tree as JSON, for the debug dump of
// the line-breaking search: for every doc its kind, flat text, id and the
// decisions the final state took for it. Objects keep their keys in the
// order they are put. Also the JSON forms of the values the dump shows
// (states, open ops, indents, break tags).
#pragma once

#include <nlohmann/json.hpp>

#include "debug/TokenDocIds.h"
#include "layout/doc/DocVisitor.h"
#include "layout/doc/State.h"

namespace zd::doc {

using Json = nlohmann::ordered_json;

class JsonDocVisitor : public DocVisitor<Json> {
 public:
  // Token docs named by ids of the visitor's own.
  explicit JsonDocVisitor(const State& state) : state_(state), tokenIds_(ownTokenIds_) {}
  // Token docs named by the ids of the dump the tree is part of.
  JsonDocVisitor(const State& state, TokenDocIds& tokenIds) : state_(state), tokenIds_(tokenIds) {}

  Json visitBreak(Break* doc) override;
  Json visitComment(Comment* doc) override;
  Json visitLevel(Level* doc) override;
  Json visitSpace(NonBreakingSpace* doc) override;
  Json visitToken(Token* doc) override;

 private:
  const State& state_;
  TokenDocIds ownTokenIds_;
  TokenDocIds& tokenIds_;
};

// JSON forms of the values inside the dump.
Json toJson(const State& state);
Json toJson(const OpenOp& openOp);
Json toJson(const Indent& indent);
Json toJson(const BreakTag* tag);  // null for none
Json toJson(const BreakState& breakState);

}  // namespace zd::doc
