#include "layout/io/Tok.h"

namespace zd {

String Tok::toString() const {
  String s = u"Tok{index=" + toString16(index_) + u", text=" + String(getText()) + u", position=" +
             toString16(position_) + u", isToken=" + (isToken_ ? u"true" : u"false") + u"}";
  return s;
}

const Tok& Token::startTok() const {
  for (const Tok* t : getToksBefore()) {
    if (t->getIndex() >= 0) return *t;
  }
  return *tok_;
}

const Tok& Token::endTok() const {
  const AttachedToks after = getToksAfter();
  for (auto it = after.rbegin(); it != after.rend(); ++it) {
    if ((*it)->getIndex() >= 0) return **it;
  }
  return *tok_;
}

String Token::toString() const {
  auto list = [](AttachedToks toks) {
    String s = u"[";
    for (size_t i = 0; i < toks.size(); ++i) {
      if (i > 0) s += u", ";
      s += toks[i]->toString();
    }
    return s + u"]";
  };
  return u"Token{tok=" + tok_->toString() + u", toksBefore=" + list(getToksBefore()) + u", toksAfter=" +
         list(getToksAfter()) + u"}";
}

}  // namespace zd
