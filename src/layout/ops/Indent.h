// Indent: an amount of indentation that is evaluated against a layout
// state. A constant is just a number of columns; a conditional indent takes
// one of two indents depending on whether a tagged break was taken in the
// same layout, which lets a level indent according to an earlier decision.
// Indents compare by identity. They live in the task's arena (base/Arena.h),
// except for the shared `Indent::ZERO`.
#pragma once

#include "base/Arena.h"
#include "base/Text.h"

namespace zd {

namespace doc {
class BreakTag;
class State;
}  // namespace doc

class Indent {
 public:
  class Const;
  class If;

  // The one shared constant indent of 0.
  static const Const* const ZERO;

  Indent() = default;
  Indent(const Indent&) = delete;
  Indent& operator=(const Indent&) = delete;

  virtual String toString() const = 0;
  // The indentation in columns in the given state.
  virtual int eval(const doc::State& state) const = 0;
  // The indent as a choice on a break tag, or null for a constant one.
  virtual const If* asIf() const { return nullptr; }

 protected:
  // Indents hold nothing to free and are never deleted through this type,
  // so the arena needs no destructor for them.
  ~Indent() = default;
};

class Indent::Const final : public Indent {
 public:
  explicit constexpr Const(int n) : n_(n) {}
  static const Const* make(Arena& arena, int n) { return arena.make<Const>(n); }

  int n() const { return n_; }
  int eval(const doc::State&) const override { return n_; }
  // "Const{n=4}".
  String toString() const override;

 private:
  const int n_;
};

class Indent::If final : public Indent {
 public:
  // All three must be present; an absent one fails with a null-value error
  // naming it.
  If(const doc::BreakTag* condition, const Indent* thenIndent, const Indent* elseIndent);
  static const If* make(Arena& arena, const doc::BreakTag* condition, const Indent* thenIndent,
                        const Indent* elseIndent) {
    return arena.make<If>(condition, thenIndent, elseIndent);
  }

  const doc::BreakTag* condition() const { return condition_; }
  const Indent* thenIndent() const { return thenIndent_; }
  const Indent* elseIndent() const { return elseIndent_; }

  // thenIndent when the condition's break was taken in the state, else elseIndent.
  int eval(const doc::State& state) const override;
  const If* asIf() const override { return this; }
  // "If{condition=BreakTag{id=3}, thenIndent=Const{n=4}, elseIndent=Const{n=0}}".
  String toString() const override;

 private:
  const doc::BreakTag* condition_;
  const Indent* thenIndent_;
  const Indent* elseIndent_;
};

}  // namespace zd
