// Doc: a node of the document tree, the form in which the layout search sees
// a source file. Inner nodes are levels (Level.h); the leaves are breaks,
// tokens, comments, non-breaking spaces and reserved widths. Every doc knows
// its width on one line (+infinity when it can never be on one line) and the
// range of input token indexes it stands for (the width computed once and
// cached, the range known to a leaf and cached by a level), and its flat
// text; it lays itself out from a state into the next state, and writes
// itself into the output once the search has chosen the final state. The
// leaf kinds are also ops of the op stream (layout/ops/Op.h).
//
// Docs live in the task's arena (base/Arena.h) and are made through the
// `make` factories of each kind; the tree and the states refer to them by
// pointer. The kinds that the layout state keys by (breaks, comments,
// levels) and the few others that the debug output names carry an id
// (HasUniqueId, a base beside Doc); a token doc carries none: a task makes
// one for every token, nothing keys by it, and without the id it is a word
// smaller. A doc is immutable apart from its caches, which are filled
// without locking: a document is laid out by one thread. Docs own no heap
// memory, so the arena never destroys them.
#pragma once

#include <cmath>
#include <utility>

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

// A doc's cached width, a base of Doc of its own so that the compiler puts
// it in the padding after the op's one-byte kind instead of in a word of its
// own: the derived docs' fields (or id) then start at byte 16. A task makes a
// doc for every token, so each word counts.
struct DocWidthCache {
  mutable float cachedWidth_ = NAN;
};

// Two bytes for a kind's own one-byte fields (a token's real-or-imaginary,
// a break's fill mode and column-limit flag, a comment's two flags, a
// level's cached flags): like the width, a base of its own, so that they
// fill the rest of the word of the op's kind rather than start a word of
// their own. A leaf sets them once, when it is made; a level fills its own as
// it caches what it finds, hence mutable.
struct DocOwnBytes {
  mutable uint8_t ownBytes_[2] = {0, 0};
};

class Doc : public Op, private DocOwnBytes, private DocWidthCache {
 public:
  // A doc owns nothing: its lists, texts and caches live in the arena too,
  // so the arena keeps no destructor for the very many docs of a task.
  using ArenaSkipsDestructor = void;

  explicit Doc(OpKind kind, uint8_t ownByte0 = 0, uint8_t ownByte1 = 0) : Op(kind) {
    ownBytes_[0] = ownByte0;
    ownBytes_[1] = ownByte1;
  }

  bool isLevel() const { return opKind() == OpKind::LEVEL; }

  // The width on one line; +infinity when the doc holds a forced break.
  float getWidth() const {
    if (std::isnan(cachedWidth_)) cachedWidth_ = computeWidth();
    return cachedWidth_;
  }
  // The text when laid out on one line, made on each call (the search never
  // asks for it; writing a level flat appends its docs' texts in place).
  String getFlat() const {
    String flat;
    appendFlat(flat);
    return flat;
  }
  // Appends the flat text.
  virtual void appendFlat(String& out) const = 0;
  // The closed-open range of input token indexes the doc covers. Leaves
  // know theirs at once; a level keeps its own, found with its width.
  Range range() const { return computeRange(); }

  // Lays the doc out from state within maxWidth columns; levels record their
  // attempts under the observer node, leaves ignore it.
  virtual State computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                              ExplorationNode& observer) = 0;
  // Writes the doc as laid out in state.
  virtual void write(const State& state, Output& output) = 0;

 protected:
  // Every doc's range is closed-open (empty ones are [-1, -1)).
  virtual Range computeRange() const = 0;
  virtual float computeWidth() const = 0;

  // The two bytes given to the constructor.
  uint8_t ownByte0() const { return ownBytes_[0]; }
  uint8_t ownByte1() const { return ownBytes_[1]; }
  // For a doc that caches in its own bytes (a level).
  void setOwnByte0(uint8_t value) const { ownBytes_[0] = value; }
  void setOwnByte1(uint8_t value) const { ownBytes_[1] = value; }

  // For docs whose width is known when they are made.
  void fillWidth(float width) { cachedWidth_ = width; }
};

// The op's kind, the own bytes and the width share the word after the vtable
// pointer: a kind's id or wider fields start at byte 16.
static_assert(sizeof(Doc) == 16);

}  // namespace zd::doc
