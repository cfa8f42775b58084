#include "layout/doc/RangedLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "layout/doc/Break.h"
#include "layout/doc/Comment.h"
#include "layout/doc/Level.h"
#include "layout/doc/PlainRun.h"
#include "layout/doc/Token.h"
#include "layout/doc/Width.h"
#include "layout/io/Input.h"
#include "layout/ops/Indent.h"

namespace zd::doc {

namespace {

// Below it widths and their sums are whole numbers exactly (Level).
constexpr int kExactWidthLimit = Level::kExactWidthLimit;

// The tags an indent asks about, however deeply its choices nest.
template <typename F>
void forEachCondition(const Indent* indent, F&& f) {
  while (const Indent::If* choice = indent ? indent->asIf() : nullptr) {
    f(choice->condition());
    forEachCondition(choice->thenIndent(), f);
    indent = choice->elseIndent();
  }
}

// Adds the widths of the docs to sum while it still has room from the
// column; false once it has none. Levels are summed from their docs rather
// than asked for their width, so a split left out is measured only as far
// as a line's worth of it. Sums of whole numbers below kExactWidthLimit are
// exact in any order (false there too: the caller measures the docs as
// Level does).
bool addWidthsWithRoom(std::span<Doc* const> docs, int maxWidth, int column, float& sum) {
  for (Doc* doc : docs) {
    if (doc->isLevel()) {
      if (!addWidthsWithRoom(static_cast<Level*>(doc)->getDocs(), maxWidth, column, sum)) return false;
      continue;
    }
    if (doc->opKind() == OpKind::PLAIN_RUN) {
      // Token by token, as the level of token docs it stands for.
      for (const zd::Token& token : static_cast<const PlainRun*>(doc)->tokens()) {
        sum += static_cast<float>(Token::widthOf(token));
        if (!hasRoom(maxWidth, column, sum) || sum >= kExactWidthLimit) return false;
      }
      continue;
    }
    sum += doc->getWidth();
    if (!hasRoom(maxWidth, column, sum) || (sum >= kExactWidthLimit && !std::isinf(sum))) return false;
  }
  return true;
}

// Whether some span holds each point from 0 to size - 1, a span holding
// the points a to b: counts summed from the left, one byte a point kept.
std::vector<uint8_t> marks(size_t size, const std::vector<std::pair<int, int>>& spans) {
  std::vector<int> starts(size + 1);
  for (const auto& [a, b] : spans) {
    if (a > b) continue;
    ++starts[static_cast<size_t>(a)];
    --starts[static_cast<size_t>(b) + 1];
  }
  std::vector<uint8_t> marked(size);
  for (int sum = 0, p = 0; p < static_cast<int>(size); ++p) marked[p] = (sum += starts[p]) > 0;
  return marked;
}

}  // namespace

template <typename V>
void RangedLayout::PointerMap<V>::reset(size_t count) {
  int bits = 4;
  while ((size_t{1} << bits) < 2 * count) ++bits;
  slots_.assign(size_t{1} << bits, Slot{});
  used_ = 0;
  shift_ = 64 - bits;
}

template <typename V>
void RangedLayout::PointerMap<V>::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.size() * 2, Slot{});
  --shift_;
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (!slot.key) continue;
    size_t i = first(slot.key);
    while (slots_[i].key) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

template <typename V>
size_t RangedLayout::PointerMap<V>::first(const void* key) const {
  // Fibonacci hashing: the high bits of the product mix all bits of the
  // address, whose low ones are the same for every arena object.
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(key) * UINT64_C(0x9E3779B97F4A7C15)) >> shift_);
}

template <typename V>
V& RangedLayout::PointerMap<V>::findOrAdd(const void* key, const V& init, bool& added) {
  // Grown before the probe, so that a new key always finds an empty slot.
  if (2 * (used_ + 1) > slots_.size()) grow();
  const size_t mask = slots_.size() - 1;
  for (size_t i = first(key);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.key == key) {
      added = false;
      return slot.value;
    }
    if (!slot.key) {
      slot.key = key;
      slot.value = init;
      ++used_;
      added = true;
      return slot.value;
    }
  }
}

template <typename V>
V* RangedLayout::PointerMap<V>::find(const void* key) {
  if (slots_.empty()) return nullptr;
  const size_t mask = slots_.size() - 1;
  for (size_t i = first(key);; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.key == key) return &slot.value;
    if (!slot.key) return nullptr;
  }
}

RangedLayout::RangedLayout(Level& root, const BlankLineWishes& wishes, RangeSet kept)
    : root_(root), kept_(std::move(kept)) {
  tagLinks_.reset(64);
  markLinks(root);
  const int places = 2 * breakCount_ + 1;
  // Those breaks are found by break through a table of their indexes
  // (four bytes a slot, the breaks' own entries holding the keys), at most
  // two thirds full. A break that stands at two places has no place of its
  // own.
  takenBreaks_.shrink_to_fit();
  int bits = 4;
  while ((size_t{1} << bits) * 2 < 3 * takenBreaks_.size()) ++bits;
  breakSlots_.assign(size_t{1} << bits, -1);
  breakShift_ = 64 - bits;
  for (size_t k = 0; k < takenBreaks_.size(); ++k) {
    const Break* brk = takenBreaks_[k].first;
    const size_t mask = breakSlots_.size() - 1;
    for (size_t i = breakSlot(brk);; i = (i + 1) & mask) {
      if (breakSlots_[i] < 0) {
        breakSlots_[i] = static_cast<int32_t>(k);
        break;
      }
      if (takenBreaks_[static_cast<size_t>(breakSlots_[i])].first == brk) {
        takenBreaks_[static_cast<size_t>(breakSlots_[i])].second.place = -1;
        break;
      }
    }
  }
  PointerMap<TagLinks>& tags = tagLinks_;
  for (const BlankLineWishes::Entry& entry : wishes) {
    if (!entry.second.isConditional()) continue;
    for (const BreakTag* tag : entry.second.tags()) {
      // A tag that no break sets is never taken: its wishes ask nothing.
      TagLinks* links = tags.find(tag);
      if (!links) continue;
      links->lowKey = std::min(links->lowKey, entry.first);
      links->highKey = std::max(links->highKey, entry.first);
    }
  }
  std::vector<std::pair<int, int>> spans;
  spans.reserve(tags.size());
  tags.forEach([&](const TagLinks& links) {
    spans.emplace_back(links.from, links.to);
    if (links.lowKey <= links.highKey) wished_.push_back({links.from, links.lowKey, links.highKey});
  });
  linkedAt_ = marks(static_cast<size_t>(places), spans);
  std::ranges::sort(wished_, {}, &Wished::from);
  int lastTok = 0;
  for (const auto& [from, to] : markerSpans_) lastTok = std::max(lastTok, to);
  // The gaps before toks from + 1 to to.
  std::vector<std::pair<int, int>> gaps;
  for (const auto& [from, to] : markerSpans_) gaps.emplace_back(from + 1, to);
  linkedAcross_ = marks(static_cast<size_t>(lastTok) + 1, gaps);
  tagLinks_ = PointerMap<TagLinks>();
  std::vector<std::pair<int, int>>().swap(markerSpans_);
}

RangedLayout::Extent RangedLayout::markLinks(const Level& level) {
  auto touch = [this](const BreakTag* tag, int at) {
    bool added;
    TagLinks& links = tagLinks_.findOrAdd(tag, TagLinks{at, at}, added);
    links.from = std::min(links.from, at);
    links.to = std::max(links.to, at);
  };
  forEachCondition(level.getPlusIndent(), [&](const BreakTag* tag) { touch(tag, 2 * breakCount_); });
  // The level's range and that of the split since its last break, as
  // Level::range() finds them (tokens by their tok, levels by their own
  // range, other docs by theirs), so that no split is measured to find it.
  // The level's extent gathers each split's as the split ends.
  Extent whole;
  Extent split;
  auto add = [&split](int lo, int hi) {
    if (lo != hi) split.add(lo, hi);
  };
  // The docs are walked here, the levels among them in turn: most docs are
  // tokens, which set and read no tag.
  const std::span<Doc* const> docs = level.getDocs();
  for (size_t d = 0; d < docs.size(); ++d) {
    const Doc* doc = docs[d];
    switch (doc->opKind()) {
      case OpKind::TOKEN: {
        const int index = static_cast<const doc::Token*>(doc)->tokIndex();
        add(index, index + 1);
        break;
      }
      case OpKind::LEVEL: {
        Extent inner = markLinks(*static_cast<const Level*>(doc));
        Range range = inner.range();
        add(range.lowerEndpoint(), range.upperEndpoint());
        break;
      }
      case OpKind::BREAK: {
        auto* brk = static_cast<const Break*>(doc);
        const int place = 2 * breakCount_++ + 1;
        // Only a break that a broken level always takes can stand next to
        // a split left out: a forced one, or a unified one, of which only
        // those before a comment are kept here (a block or documentation
        // comment that starts a line of its own, as a member's does): the
        // others, in most expressions, would only fill the table.
        if (brk->fillMode() == FillMode::FORCED ||
            (brk->fillMode() == FillMode::UNIFIED && d + 1 < docs.size() && docs[d + 1]->opKind() == OpKind::COMMENT)) {
          takenBreaks_.push_back({brk, {place, split.range()}});
        }
        whole.add(split);
        split = Extent();
        if (brk->optTag()) touch(brk->optTag(), place);
        forEachCondition(brk->plusIndent(), [&](const BreakTag* tag) { touch(tag, place); });
        break;
      }
      case OpKind::COMMENT: {
        Range range = doc->range();
        add(range.lowerEndpoint(), range.upperEndpoint());
        // A token's indents were read when the ops were put together;
        // neither the search nor the writer reads them. A comment's markers
        // move to the lines of their literals.
        std::span<const int> literals = static_cast<const Comment*>(doc)->nonNlsLiterals();
        if (literals.empty()) break;
        int k = range.lowerEndpoint();
        int from = k, to = k;
        for (int literal : literals) {
          if (literal < 0) continue;
          from = std::min(from, literal);
          to = std::max(to, literal);
        }
        if (from < to) markerSpans_.emplace_back(from, to);
        break;
      }
      default: {
        Range range = doc->range();
        add(range.lowerEndpoint(), range.upperEndpoint());
        break;
      }
    }
  }
  whole.add(split);
  return whole;
}

size_t RangedLayout::breakSlot(const Break* brk) const {
  // Fibonacci hashing, as in PointerMap.
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(brk) * UINT64_C(0x9E3779B97F4A7C15)) >> breakShift_);
}

const RangedLayout::Placed* RangedLayout::placedOf(const Break* brk) const {
  const size_t mask = breakSlots_.size() - 1;
  for (size_t i = breakSlot(brk);; i = (i + 1) & mask) {
    if (breakSlots_[i] < 0) return nullptr;
    const auto& [key, placed] = takenBreaks_[static_cast<size_t>(breakSlots_[i])];
    if (key == brk) return &placed;
  }
}

int RangedLayout::placeOf(const Break* brk) const {
  const Placed* placed = placedOf(brk);
  return placed ? placed->place : -1;
}

bool RangedLayout::holdsForcedBreak(const Doc* doc) {
  if (!doc->isLevel()) return false;
  // The first forced break ends the walk: most levels that hold one hold
  // it early (a body's first statement).
  for (const Doc* inner : static_cast<const Level*>(doc)->getDocs()) {
    if (inner->isBreak() ? static_cast<const Break*>(inner)->fillMode() == FillMode::FORCED : holdsForcedBreak(inner)) {
      return true;
    }
  }
  return false;
}

SplitsBreaks::Split RangedLayout::measured(std::span<Doc* const> docs, Break* before, int maxWidth) const {
  // A split that holds a forced break is infinitely wide (widths are whole
  // numbers or +infinity, summed), which is all Level::computeBreakAndSplit
  // reads of it then: Level::fitColumn looks no further than an infinite
  // width. Only the splits laid out are measured, as Level::splitByBreaks
  // measures them.
  if (maxWidth < kExactWidthLimit && std::ranges::any_of(docs, [](Doc* doc) { return holdsForcedBreak(doc); })) {
    return SplitsBreaks::Split{docs, before, kInfiniteWidth, false};
  }
  float width = 0.0f;
  bool byWidth = true;
  for (Doc* doc : docs) {
    float w = doc->getWidth();
    width += w;
    byWidth = byWidth && (doc->isLevel() ? static_cast<const Level*>(doc)->fitsByWidth() : w >= 0.0f);
  }
  return SplitsBreaks::Split{docs, before, width, byWidth};
}

bool RangedLayout::splitHasRoom(std::span<Doc* const> docs, int maxWidth, int column) const {
  if (maxWidth < kExactWidthLimit) {
    float sum = 0.0f;
    if (addWidthsWithRoom(docs, maxWidth, column, sum)) return hasRoom(maxWidth, column, sum);
    if (std::isinf(sum) || sum < kExactWidthLimit) return false;
  }
  return hasRoom(maxWidth, column, Level::getWidth(docs));
}

State RangedLayout::computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                                  ExplorationNode& explorationNode) {
  guards_.clear();
  skipped_.clear();
  holders_.clear();
  return layOutLevel(root_, commentsHelper, maxWidth, state, explorationNode);
}

RangeSet RangedLayout::notLeftOut(const std::vector<Range>& toks) const {
  RangeSet covered;
  for (const Skipped& skipped : skipped_) covered.add(skipped.range);
  RangeSet missed;
  for (const Range& range : toks) {
    if (!covered.encloses(range)) missed.add(range);
  }
  return missed;
}

bool RangedLayout::keeps(const std::vector<Range>& leftOut, const RangeSet& kept) {
  for (const Range& guard : leftOut) {
    if (kept.intersects(guard)) return false;
  }
  return true;
}

State RangedLayout::layOutLevel(Level& level, CommentsHelper& commentsHelper, int maxWidth, const State& state,
                                ExplorationNode& explorationNode) {
  // Level::computeBreaks, down to the normal breaking of a level that breaks
  // this level; everything else is laid out as it always is.
  // A level that holds a forced break is infinitely wide: it cannot fit,
  // which is found without its width.
  std::optional<int> oneLine;
  if (maxWidth >= kExactWidthLimit || !holdsForcedBreak(&level)) {
    oneLine = level.tryToFitOnOneLine(maxWidth, state, level.getDocs());
  }
  if (oneLine && !level.hasCommentByFirstWord()) return state.withOneLineLevel(&level, *oneLine);
  if (oneLine || level.getBreakBehaviour().kind() != BreakBehaviour::Kind::BREAK_THIS_LEVEL ||
      !explorationNode.sink().recordsNothing()) {
    return level.computeBreaks(commentsHelper, maxWidth, state, explorationNode);
  }
  LevelNode levelNode = explorationNode.newChildNode(level, state);
  State broken = state.withIndentIncrementedBy(level.getPlusIndent());
  State result =
      levelNode
          .explore(StringView(), broken,
                   [&](ExplorationNode& node) { return layOutBroken(level, commentsHelper, maxWidth, broken, node); })
          .markAccepted();
  return state.updateAfterLevel(result);
}

State RangedLayout::layOutBroken(Level& level, CommentsHelper& commentsHelper, int maxWidth, const State& state,
                                 ExplorationNode& explorationNode) {
  // Level::computeBroken, over the level's splits as Level::splitByBreaks
  // cuts them, each measured only when it is laid out.
  std::vector<Split> splits;
  size_t start = 0;
  Break* before = nullptr;
  const std::span<Doc* const> docs = level.getDocs();
  for (size_t i = 0; i < docs.size(); ++i) {
    if (!docs[i]->isBreak()) continue;
    splits.push_back({docs.subspan(start, i - start), before});
    before = static_cast<Break*>(docs[i]);
    start = i + 1;
  }
  splits.push_back({docs.subspan(start), before});
  path_.emplace_back(&level, false);
  State s = splits.size() == 1 ? state : state.withBrokenLevel();
  for (size_t i = 0; i < splits.size(); ++i) {
    const Split& split = splits[i];
    Range range;
    Range guard;
    if (!mayLeaveOut(splits, i, range, guard)) {
      level.computeBreakAndSplit(commentsHelper, maxWidth, s, measured(split.docs, split.before, maxWidth),
                                 explorationNode, this);
      continue;
    }
    // Level::computeBreakAndSplit without the split's docs: the break
    // before is taken whatever the column, and the break after the split
    // starts its line at the level's indent, which no doc of the split
    // changes. The column left here is never read.
    split.before->layOutOn(s, true);
    s.setMustBreak(false);
    if (!splitHasRoom(split.docs, maxWidth, s.column())) s.setMustBreak(true);
    guards_.push_back(guard);
    skipped_.push_back({&level, i, range});
    // The levels from the root to this one hold a split left out: the
    // writer walks them split by split.
    for (size_t d = path_.size(); d-- > 0 && !path_[d].second;) {
      path_[d].second = true;
      holders_.push_back(path_[d].first);
    }
  }
  path_.pop_back();
  return s;
}

void RangedLayout::layOutSplit(CommentsHelper& commentsHelper, int maxWidth, std::span<Doc* const> docs, State& state,
                               ExplorationNode& explorationNode) {
  // Level::computeSplit, with the levels laid out here.
  Level::layOutSplit(docs, state, [&](Doc* doc, State& s) {
    return doc->isLevel() ? layOutLevel(*static_cast<Level*>(doc), commentsHelper, maxWidth, s, explorationNode)
                          : doc->computeBreaks(commentsHelper, maxWidth, s, explorationNode);
  });
}

bool RangedLayout::mayLeaveOut(const std::vector<Split>& splits, size_t i, Range& range, Range& guard) const {
  if (i == 0 || i + 1 >= splits.size()) return false;
  const Split& split = splits[i];
  const Break* after = splits[i + 1].before;
  // Level::computeBreakAndSplit takes a forced or a unified break of a
  // broken level whatever the column.
  auto alwaysTaken = [](const Break* brk) {
    return brk->fillMode() == FillMode::FORCED || brk->fillMode() == FillMode::UNIFIED;
  };
  if (!alwaysTaken(split.before) || !alwaysTaken(after)) return false;
  // A break at two places has no place, nor a split before it of its own.
  const int from = placeOf(split.before);
  const Placed* placed = placedOf(after);
  const int to = placed ? placed->place : -1;
  if (from < 0 || to < 0) return false;
  range = placed->before;
  // A split without a tok might write nothing. One that starts below tok 0
  // holds the white space before a token the translator did not emit (the
  // text after the last member), which has no numbered tok of its own.
  if (range.isEmpty() || range.lowerEndpoint() < 0) return false;
  // The lines next to a kept line hold the toks next to a kept tok; the
  // blank lines between them are asked for by the later one.
  guard = Range::closedOpen(std::max(range.lowerEndpoint() - 1, 0), range.upperEndpoint() + 1);
  if (kept_.intersects(guard)) return false;
  // A tag whose span holds neither break lies wholly inside the split or
  // wholly outside it.
  if (linkedAt_[from] || linkedAt_[to]) return false;
  // The tags inside may ask for blank lines only inside the split or at
  // its ends, lines that no kept line touches.
  const int lo = range.lowerEndpoint();
  const int hi = range.upperEndpoint();
  for (auto it = std::ranges::upper_bound(wished_, from, {}, &Wished::from); it != wished_.end() && it->from < to;
       ++it) {
    if (it->lowKey < lo || it->highKey > hi) return false;
  }
  auto across = [this](int gap) { return gap < static_cast<int>(linkedAcross_.size()) && linkedAcross_[gap]; };
  return !across(lo) && !across(hi);
}

void RangedLayout::write(const State& state, Output& output) {
  writeCursor_ = 0;
  std::ranges::sort(holders_);
  writeDoc(&root_, state, output);
}

void RangedLayout::writeDoc(Doc* doc, const State& state, Output& output) {
  // Level::write, but for the levels that hold a split left out (broken
  // here, so none is on one line). A level not on one line writes its docs
  // in order, as the splits and breaks below do, so only the splits left
  // out are written otherwise.
  if (!doc->isLevel() || writeCursor_ == skipped_.size() ||
      !std::ranges::binary_search(holders_, static_cast<const Level*>(doc)) ||
      state.isOneLine(static_cast<const Level*>(doc))) {
    doc->write(state, output);
    return;
  }
  auto* level = static_cast<Level*>(doc);
  // Split by split, as Level::splitByBreaks cuts them: split i follows the
  // level's i-th break.
  size_t i = 0;
  bool leftOut = false;
  for (Doc* inner : level->getDocs()) {
    if (!inner->isBreak()) {
      if (!leftOut) writeDoc(inner, state, output);
      continue;
    }
    inner->write(state, output);
    ++i;
    leftOut =
        writeCursor_ < skipped_.size() && skipped_[writeCursor_].level == level && skipped_[writeCursor_].split == i;
    if (leftOut) {
      // One line for the toks of the split: the writer records them there
      // and moves past their input lines and blank-line wishes.
      const Range& range = skipped_[writeCursor_++].range;
      output.append(state, u"-", Range::closedOpen(range.lowerEndpoint(), range.lowerEndpoint() + 1));
      output.append(state, u"-", Range::closedOpen(range.upperEndpoint() - 1, range.upperEndpoint()));
    }
  }
}

}  // namespace zd::doc
