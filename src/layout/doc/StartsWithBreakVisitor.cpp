/*
 * Walks a level's docs depth first and stops at the first answer other than EMPTY.
 */
#include "layout/doc/StartsWithBreakVisitor.h"

namespace zd::doc {

StartsWithBreakVisitor StartsWithBreakVisitor::INSTANCE;

StartsWithBreakResult StartsWithBreakVisitor::visitLevel(Level* doc) {
  for (Doc* d : doc->getDocs()) {
    Result r = visit(d);
    if (r != Result::EMPTY) return r;
  }
  return Result::EMPTY;
}

}  // namespace zd::doc
