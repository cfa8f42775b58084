/*
 * Finds the first and last numbered toks among a token and what is attached to it, and renders
 * both types as text.
 */
#include "layout/io/Tok.h"

namespace zd {

String Tok::toString() const {
  String s = u"Tok{index=" + toString16(index_) + u", text=" + String(getText()) + u", position=" +
             toString16(position_) + u", isToken=" + (isToken_ ? u"true" : u"false") + u"}";
  return s;
}

const Tok& Token::startTok() const {
  for (const Tok* t : getToksBefore()) {
    // Spaces and line breaks carry -1 and are passed over: with a space, comment 7, a line break
    // and token 8, the answer is comment 7.
    if (t->getIndex() >= 0) return *t;
  }
  return *tok_;
}

const Tok& Token::endTok() const {
  // From the end of the run: a detached tok has no number either.
  const AttachedToks after = getToksAfter();
  for (const Tok* t = after.runEnd(); t != after.runBegin();) {
    if ((--t)->getIndex() >= 0) return *t;
  }
  return *tok_;
}

String Token::toString() const {
  auto list = [](AttachedToks toks) {
    String s = u"[";
    for (const Tok* t : toks) {
      // Anything longer than the opening bracket means a tok was already written.
      if (s.size() > 1) s += u", ";
      s += t->toString();
    }
    return s + u"]";
  };
  return u"Token{tok=" + tok_->toString() + u", toksBefore=" + list(getToksBefore()) + u", toksAfter=" +
         list(getToksAfter()) + u"}";
}

}  // namespace zd
