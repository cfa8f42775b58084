// DocVisitor: a visitor over the doc kinds, dispatched on the exact kind of
// the doc. The layout search uses two (the width up to a level's first
// break, and whether a doc begins with a break); the debug output has a
// third. A reserved width, which no visitor handles, fails the dispatch.
#pragma once

#include <string>

#include "base/Errors.h"
#include "layout/doc/Break.h"
#include "layout/doc/Comment.h"
#include "layout/doc/Level.h"
#include "layout/doc/NonBreakingSpace.h"
#include "layout/doc/PlainRun.h"
#include "layout/doc/Token.h"

namespace zd::doc {

template <typename T>
class DocVisitor {
 public:
  virtual ~DocVisitor() = default;

  // Fails with a runtime error without message for a reserved width or no doc.
  virtual T visit(Doc* doc) {
    if (doc) {
      switch (doc->opKind()) {
        case OpKind::LEVEL:
          return visitLevel(static_cast<Level*>(doc));
        case OpKind::BREAK:
          return visitBreak(static_cast<Break*>(doc));
        case OpKind::TOKEN:
          return visitToken(static_cast<Token*>(doc));
        case OpKind::COMMENT:
          return visitComment(static_cast<Comment*>(doc));
        case OpKind::NON_BREAKING_SPACE:
          return visitSpace(static_cast<NonBreakingSpace*>(doc));
        case OpKind::PLAIN_RUN:
          return visitPlainRun(static_cast<PlainRun*>(doc));
        default:
          break;
      }
    }
    throw RuntimeError(std::string());
  }

  virtual T visitBreak(Break* doc) = 0;
  virtual T visitComment(Comment* doc) = 0;
  virtual T visitLevel(Level* doc) = 0;
  virtual T visitSpace(NonBreakingSpace* doc) = 0;
  virtual T visitToken(Token* doc) = 0;
  // The debug dump, the third visitor, shows no plain runs: only a ranged
  // layout makes them.
  virtual T visitPlainRun(PlainRun*) { throw RuntimeError(std::string()); }
};

}  // namespace zd::doc
