/*
 * Walks a laid-out document tree and builds one JSON object per doc, with visitLevel recursing
 * into its children. What a doc is comes from the doc itself, what was decided for it from the one
 * state the visitor holds, so that state must belong to the same tree. The toJson overloads serve
 * the visitor and also the search record. Keys appear in the order of the assignments, so moving a
 * line changes the dump.
 */
#include "debug/JsonDocVisitor.h"

#include "layout/doc/BreakTag.h"

namespace zd::doc {

namespace {

std::string utf8(StringView text) { return toUtf8(text); }

}  // namespace

Json JsonDocVisitor::visitBreak(Break* doc) {
  Json j = Json::object();
  j["type"] = "break";
  j["flat"] = utf8(doc->getFlat());
  j["breakState"] = toJson(state_.getBreakState(doc));
  // This is the indent as a rule, possibly conditional; evalPlusIndent below is the number it
  // gives under this state.
  j["plusIndent"] = toJson(*doc->plusIndent());
  j["optTag"] = toJson(doc->optTag());
  j["evalPlusIndent"] = doc->evalPlusIndent(state_);
  j["id"] = doc->id;
  return j;
}

Json JsonDocVisitor::visitComment(Comment* doc) {
  Json j = Json::object();
  j["type"] = "comment";
  j["flat"] = utf8(doc->getFlat());
  j["text"] = utf8(state_.getTokText(doc));
  j["id"] = doc->id;
  return j;
}

Json JsonDocVisitor::visitLevel(Level* doc) {
  Json j = Json::object();
  j["type"] = "level";
  j["flat"] = utf8(doc->getFlat());
  j["id"] = doc->id;
  j["openOp"] = toJson(*doc->openOp());
  j["isOneLine"] = state_.isOneLine(doc);
  j["evalPlusIndent"] = doc->getPlusIndent()->eval(state_);
  Json docs = Json::array();
  // Children are written for a one-line level as well, so the tree is complete whatever the layout
  // chose.
  for (Doc* d : doc->getDocs()) docs.push_back(visit(d));
  j["docs"] = std::move(docs);
  return j;
}

Json JsonDocVisitor::visitSpace(NonBreakingSpace* doc) {
  Json j = Json::object();
  j["type"] = "space";
  j["id"] = doc->id;
  return j;
}

Json JsonDocVisitor::visitToken(Token* doc) {
  Json j = Json::object();
  j["type"] = "token";
  j["flat"] = utf8(doc->getFlat());
  j["id"] = tokenIds_.of(doc);
  return j;
}

Json toJson(const State& state) {
  Json j = Json::object();
  j["lastIndent"] = state.lastIndent();
  j["indent"] = state.indent();
  j["column"] = state.column();
  j["mustBreak"] = state.mustBreak();
  j["numLines"] = state.numLines();
  j["branchingCoefficient"] = state.branchingCoefficient();
  Json tags = Json::array();
  // Taken tags are listed as bare ids, whereas optTag and an indent's condition are objects with
  // an "id" key.
  state.breakTagsTaken().forEach([&tags](const BreakTag* tag) { tags.push_back(tag->id); });
  j["breakTagsTaken"] = std::move(tags);
  return j;
}

Json toJson(const OpenOp& openOp) {
  Json j = Json::object();
  j["id"] = openOp.id;
  j["plusIndent"] = toJson(*openOp.plusIndent());
  j["breakBehaviour"] = utf8(openOp.breakBehaviour().toString());
  j["breakabilityIfLastLevel"] = utf8(name(openOp.breakabilityIfLastLevel()));
  j["partialInlineability"] = utf8(name(openOp.partialInlineability()));
  j["complexity"] = utf8(name(openOp.complexity()));
  // An absent optional is written as null, so the key is present in every open op.
  j["debugName"] = openOp.debugName() ? Json(utf8(*openOp.debugName())) : Json(nullptr);
  j["columnLimitBeforeLastBreak"] =
      openOp.columnLimitBeforeLastBreak() ? Json(*openOp.columnLimitBeforeLastBreak()) : Json(nullptr);
  return j;
}

// Nested conditions recurse. A constant 4 gives {"n":4}; a condition on tag 7 choosing 8 or 0
// gives {"condition":{"id":7},"thenIndent":{"n":8},"elseIndent":{"n":0}}. An indent of neither
// kind gives an empty object.
Json toJson(const Indent& indent) {
  Json j = Json::object();
  if (const auto* c = dynamic_cast<const Indent::Const*>(&indent)) {
    j["n"] = c->n();
  } else if (const auto* i = dynamic_cast<const Indent::If*>(&indent)) {
    j["condition"] = toJson(i->condition());
    j["thenIndent"] = toJson(*i->thenIndent());
    j["elseIndent"] = toJson(*i->elseIndent());
  }
  return j;
}

Json toJson(const BreakTag* tag) {
  if (!tag) return Json(nullptr);
  Json j = Json::object();
  j["id"] = tag->id;
  return j;
}

Json toJson(const BreakState& breakState) {
  Json j = Json::object();
  j["broken"] = breakState.broken;
  j["newIndent"] = breakState.newIndent;
  return j;
}

}  // namespace zd::doc
