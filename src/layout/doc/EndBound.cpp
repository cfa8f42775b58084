#include "layout/doc/EndBound.h"

#include <algorithm>
#include <cstdint>

#include "layout/doc/Break.h"
#include "layout/doc/Level.h"
#include "layout/doc/StartsWithBreakVisitor.h"
#include "layout/ops/Indent.h"

namespace zd::doc {

namespace {

// The least value the indent can evaluate to, whichever tags are taken.
// An indent is a constant or a choice (asIf), so a virtual call tells them
// apart: a type test would search the class hierarchy for each break.
int64_t leastValue(const Indent* indent) {
  if (const Indent::If* i = indent->asIf()) return std::min(leastValue(i->thenIndent()), leastValue(i->elseIndent()));
  return static_cast<const Indent::Const*>(indent)->n();
}

int64_t drop(const Indent* indent) { return std::min<int64_t>(0, leastValue(indent)); }

// Whether laying the level out by inlineSuffix would fail: its last doc must
// be a level that starts with a break.
bool breaksInlineSuffixRules(const Level& level) {
  if (level.getBreakBehaviour().kind() != BreakBehaviour::Kind::INLINE_SUFFIX) return false;
  std::span<Doc* const> docs = level.getDocs();
  return docs.empty() || !docs.back()->isLevel() ||
         StartsWithBreakVisitor::INSTANCE.visit(docs.back()) != StartsWithBreakResult::YES;
}

}  // namespace

EndBound EndBound::of(const Level& level) {
  EndBound b;
  b.plain = !breaksInlineSuffixRules(level);
  int64_t innerDrop = 0;
  for (Doc* doc : level.getDocs()) {
    if (doc->isBreak()) {
      innerDrop = std::min(innerDrop, drop(static_cast<const Break*>(doc)->plusIndent()));
    } else if (doc->isComment()) {
      b.plain = false;
    } else if (!doc->isLevel() && doc->getWidth() < 0.0f) {
      // A doc of negative width would move the column back along its line.
      b.plain = false;
    } else if (doc->isLevel()) {
      const EndBound& inner = static_cast<const Level*>(doc)->endBound();
      innerDrop = std::min<int64_t>(innerDrop, inner.indentDrop);
      b.plain = b.plain && inner.plain;
    }
  }
  b.indentDrop = static_cast<int>(std::max<int64_t>(INT32_MIN, drop(level.getPlusIndent()) + innerDrop));
  // The trailing docs, read from the end back to the last break.
  double trailing = 0.0;
  std::span<Doc* const> docs = level.getDocs();
  for (size_t i = docs.size(); i-- > 0 && !b.hasBreak;) {
    Doc* doc = docs[i];
    if (doc->isBreak() || doc->isComment()) {
      b.hasBreak = true;
    } else if (doc->isLevel()) {
      const EndBound& inner = static_cast<const Level*>(doc)->endBound();
      trailing += inner.trailingWidth;
      b.hasBreak = inner.hasBreak;
    } else {
      trailing += doc->getWidth();
    }
  }
  b.trailingWidth = trailing;
  return b;
}

std::optional<double> EndBound::minEndColumn(const State& state) const {
  if (!plain) return std::nullopt;
  int64_t lowestIndent = static_cast<int64_t>(std::min(state.indent(), state.lastIndent())) + indentDrop;
  int64_t lineStart = std::min<int64_t>(state.column(), std::max<int64_t>(0, lowestIndent));
  return static_cast<double>(lineStart) + trailingWidth;
}

}  // namespace zd::doc
