// Doc: a node of the document tree, the form in which the layout search sees
// a source file. Inner nodes are levels (Level.h); the leaves are breaks,
// tokens, comments, non-breaking spaces and reserved widths. Every doc knows
// its width on one line (+infinity when it can never be on one line), its
// flat text and the range of input token indexes it stands for, each
// computed once and cached; it lays itself out from a state into the next
// state, and writes itself into the output once the search has chosen the
// final state. The leaf kinds are also ops of the op stream (layout/ops/Op.h).
//
// Docs live in the task's arena (base/Arena.h) and are made through the
// `make` factories of each kind; the tree and the states refer to them by
// pointer. A doc is immutable apart from its caches, which are filled
// without locking: a document is laid out by one thread.
#pragma once

#include <cmath>
#include <memory>
#include <optional>

#include "base/HasUniqueId.h"
#include "base/Range.h"
#include "base/Text.h"
#include "layout/io/InputOutput.h"
#include "layout/ops/Op.h"

namespace zd {
class CommentsHelper;
class Output;
}  // namespace zd

namespace zd::doc {

class ExplorationNode;
class State;

// The empty token range [-1, -1) of docs without tokens.
inline const Range& emptyRange() { return EMPTY_RANGE; }

class Doc : public HasUniqueId, public Op {
 public:
  explicit Doc(OpKind kind) : Op(kind) {}

  bool isLevel() const { return opKind() == OpKind::LEVEL; }

  // The width on one line; +infinity when the doc holds a forced break.
  float getWidth() const {
    if (std::isnan(cachedWidth_)) cachedWidth_ = computeWidth();
    return cachedWidth_;
  }
  // The text when laid out on one line.
  const String& getFlat() const {
    if (!cachedFlat_) cachedFlat_ = std::make_unique<String>(computeFlat());
    return *cachedFlat_;
  }
  bool hasCachedFlat() const { return cachedFlat_ != nullptr; }
  // Appends the flat text; a level appends its docs' texts without caching
  // its own, so that writing a tree flat does not keep a copy of the text
  // per level.
  virtual void appendFlat(String& out) const { out += getFlat(); }
  // The closed-open range of input token indexes the doc covers.
  const Range& range() const {
    if (!cachedRange_) cachedRange_ = computeRange();
    return *cachedRange_;
  }

  // Lays the doc out from state within maxWidth columns; levels record their
  // attempts under the observer node, leaves ignore it.
  virtual State computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                              ExplorationNode& observer) = 0;
  // Writes the doc as laid out in state.
  virtual void write(const State& state, Output& output) = 0;

 protected:
  virtual String computeFlat() const = 0;
  virtual Range computeRange() const = 0;
  virtual float computeWidth() const = 0;

  // For docs whose width and range are known when they are made.
  void fillCaches(float width, Range range) {
    cachedWidth_ = width;
    cachedRange_ = range;
  }

 private:
  mutable float cachedWidth_ = NAN;
  // Held apart: most docs never have their flat text asked for.
  mutable std::unique_ptr<String> cachedFlat_;
  mutable std::optional<Range> cachedRange_;
};

}  // namespace zd::doc
