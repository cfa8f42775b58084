// StartsWithBreakVisitor: whether a doc begins with a break. A level answers
// for its first doc that is not an empty level; a level holding nothing but
// empty levels is EMPTY. Stateless; one shared instance.
#pragma once

#include "layout/doc/DocVisitor.h"

namespace zd::doc {

enum class StartsWithBreakResult { EMPTY, NO, YES };

class StartsWithBreakVisitor final : public DocVisitor<StartsWithBreakResult> {
 public:
  using Result = StartsWithBreakResult;

  static StartsWithBreakVisitor INSTANCE;

  Result visitBreak(Break*) override { return Result::YES; }
  Result visitComment(Comment*) override { return Result::NO; }
  Result visitLevel(Level* doc) override {
    for (Doc* d : doc->getDocs()) {
      Result r = visit(d);
      if (r != Result::EMPTY) return r;
    }
    return Result::EMPTY;
  }
  Result visitSpace(NonBreakingSpace*) override { return Result::NO; }
  Result visitToken(Token*) override { return Result::NO; }
  Result visitPlainRun(PlainRun*) override { return Result::NO; }
};

inline StartsWithBreakVisitor StartsWithBreakVisitor::INSTANCE;

}  // namespace zd::doc
