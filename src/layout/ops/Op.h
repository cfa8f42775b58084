// Op: one element of the op stream that the translator emits and the
// document builder nests into the tree of levels. An op is an open op (a
// level starts), the close op (the innermost level ends), a comment fence
// (a mark that only the op-stream builder reads), or a leaf doc. Every op
// knows its own kind, so the stream is dispatched without type queries, and
// `add` appends the op to the document under construction.
//
// Ops live in the arena of their formatting task (base/Arena.h), except for
// the stateless singletons `CloseOp::CLOSE` and `CommentFence::FENCE`, which
// every task shares.
#pragma once

#include <cstdint>

#include "base/Text.h"

namespace zd {

namespace doc {
class DocBuilder;
}

enum class OpKind : uint8_t {
  OPEN_OP,
  CLOSE_OP,
  COMMENT_FENCE,
  LEVEL,
  BREAK,
  TOKEN,
  COMMENT,
  NON_BREAKING_SPACE,
  RESERVED_WIDTH,
  // A run of tokens written as they stand (doc::PlainRun).
  PLAIN_RUN,
};

class Op {
 public:
  constexpr explicit Op(OpKind kind) : opKind_(kind) {}
  Op(const Op&) = delete;
  Op& operator=(const Op&) = delete;

  OpKind opKind() const { return opKind_; }
  bool isDoc() const { return opKind_ >= OpKind::LEVEL; }
  bool isOpenOp() const { return opKind_ == OpKind::OPEN_OP; }
  bool isCloseOp() const { return opKind_ == OpKind::CLOSE_OP; }
  bool isCommentFence() const { return opKind_ == OpKind::COMMENT_FENCE; }
  bool isBreak() const { return opKind_ == OpKind::BREAK; }
  bool isToken() const { return opKind_ == OpKind::TOKEN; }
  bool isComment() const { return opKind_ == OpKind::COMMENT; }
  bool isNonBreakingSpace() const { return opKind_ == OpKind::NON_BREAKING_SPACE; }

  // Appends this op to the document under construction.
  virtual void add(doc::DocBuilder& builder) = 0;
  virtual String toString() const = 0;

 protected:
  // Ops are never deleted through this type: the arena destroys each as
  // what it is, and only those that hold heap memory, so the destructor is
  // neither virtual nor public.
  ~Op() = default;

 private:
  const OpKind opKind_;
};

// The close op: ends the innermost open level. One value, shared.
class CloseOp final : public Op {
 public:
  static CloseOp CLOSE;

  void add(doc::DocBuilder& builder) override;
  // "CloseOp{}".
  String toString() const override { return u"CloseOp{}"; }

 private:
  constexpr CloseOp() : Op(OpKind::CLOSE_OP) {}
};

}  // namespace zd
