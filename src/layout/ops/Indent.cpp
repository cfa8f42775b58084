/*
 * Evaluates and prints indents; a conditional one passes the same state on to the branch it picks,
 * so nested choices resolve recursively down to a constant.
 */
#include "layout/ops/Indent.h"

#include "base/Errors.h"
#include "layout/doc/BreakTag.h"
#include "layout/doc/State.h"

namespace zd {

namespace {
// Constant initialization makes the shared zero usable even from static initializers elsewhere.
constinit const Indent::Const zeroIndent(0);
}  // namespace

const Indent::Const* const Indent::ZERO = &zeroIndent;

String Indent::Const::toString() const { return u"Const{n=" + toString16(n_) + u"}"; }

Indent::If::If(const doc::BreakTag* condition, const Indent* thenIndent, const Indent* elseIndent)
    : condition_(condition), thenIndent_(thenIndent), elseIndent_(elseIndent) {
  // Checked once here, because eval() and toString() dereference the branches without a test.
  if (!condition) throw NullValueError(std::string("condition"));
  if (!thenIndent) throw NullValueError(std::string("thenIndent"));
  if (!elseIndent) throw NullValueError(std::string("elseIndent"));
}

int Indent::If::eval(const doc::State& state) const {
  return (state.wasBreakTaken(condition_) ? thenIndent_ : elseIndent_)->eval(state);
}

String Indent::If::toString() const {
  return u"If{condition=" + condition_->toString() + u", thenIndent=" + thenIndent_->toString() + u", elseIndent=" +
         elseIndent_->toString() + u"}";
}

}  // namespace zd
