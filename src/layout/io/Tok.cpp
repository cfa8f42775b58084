#include "layout/io/Tok.h"

namespace zd {

String Tok::toString() const {
  String s = u"Tok{index=" + toString16(index_) + u", text=" + String(getText()) + u", position=" +
             toString16(position_) + u", columnI=" + toString16(columnI_) + u", isToken=" +
             (isToken_ ? u"true" : u"false") + u"}";
  return s;
}

const Tok& Token::startTok() const {
  for (const Tok* t : toksBefore_) {
    if (t->getIndex() >= 0) return *t;
  }
  return *tok_;
}

const Tok& Token::endTok() const {
  for (auto it = toksAfter_.rbegin(); it != toksAfter_.rend(); ++it) {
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
  return u"Token{tok=" + tok_->toString() + u", toksBefore=" + list(toksBefore_) + u", toksAfter=" + list(toksAfter_) +
         u"}";
}

}  // namespace zd
