#include "layout/doc/RangedLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "layout/doc/Break.h"
#include "layout/doc/Comment.h"
#include "layout/doc/Level.h"
#include "layout/doc/Width.h"
#include "layout/io/Input.h"
#include "layout/ops/Indent.h"

namespace zd::doc {

namespace {

// As in Level::computeSplit: a token below it moves the column by its
// width, exactly.
constexpr float kExactWidthLimit = 1 << 24;

// The tags an indent asks about, however deeply its choices nest.
template <typename F>
void forEachCondition(const Indent* indent, F&& f) {
  while (const Indent::If* choice = indent ? indent->asIf() : nullptr) {
    f(choice->condition());
    forEachCondition(choice->thenIndent(), f);
    indent = choice->elseIndent();
  }
}

Range rangeOf(std::span<Doc* const> docs) {
  Range range = EMPTY_RANGE;
  for (Doc* doc : docs) range = Level::unionOf(range, doc->range());
  return range;
}

// Marks the points a to b of every span, by counts summed from the left.
std::vector<bool> marks(size_t size, const std::vector<std::pair<int, int>>& spans) {
  std::vector<int> starts(size + 1);
  for (const auto& [a, b] : spans) {
    if (a > b) continue;
    ++starts[static_cast<size_t>(a)];
    --starts[static_cast<size_t>(b) + 1];
  }
  std::vector<bool> marked(size);
  for (int sum = 0, p = 0; p < static_cast<int>(size); ++p) marked[p] = (sum += starts[p]) > 0;
  return marked;
}

}  // namespace

RangedLayout::RangedLayout(Level& root, const BlankLineWishes& wishes, RangeSet kept)
    : root_(root), kept_(std::move(kept)) {
  markLinks(root);
  const int places = 2 * breakCount_ + 1;
  std::ranges::sort(breakPlaces_);
  // A break that stands at two places has no place of its own.
  for (size_t i = 1; i < breakPlaces_.size(); ++i) {
    if (breakPlaces_[i].first == breakPlaces_[i - 1].first) breakPlaces_[i].second = breakPlaces_[i - 1].second = -1;
  }
  // The touches by tag, each tag's in ascending places: its span runs from
  // the first to the last.
  std::ranges::sort(touches_);
  struct TagSpan {
    const BreakTag* tag;
    int from;
    int to;
  };
  std::vector<TagSpan> tagSpans;
  std::vector<std::pair<int, int>> spans;
  for (size_t i = 0; i < touches_.size();) {
    size_t j = i;
    while (j + 1 < touches_.size() && touches_[j + 1].first == touches_[i].first) ++j;
    tagSpans.push_back({touches_[i].first, touches_[i].second, touches_[j].second});
    spans.emplace_back(touches_[i].second, touches_[j].second);
    i = j + 1;
  }
  linkedAt_ = marks(static_cast<size_t>(places), spans);
  std::unordered_map<const BreakTag*, std::pair<int, int>> keys;
  for (const BlankLineWishes::Entry& entry : wishes) {
    if (!entry.second.isConditional()) continue;
    for (const BreakTag* tag : entry.second.tags()) {
      auto [it, added] = keys.try_emplace(tag, entry.first, entry.first);
      if (!added) it->second = {std::min(it->second.first, entry.first), std::max(it->second.second, entry.first)};
    }
  }
  for (const auto& [tag, span] : keys) {
    // A tag that no break sets is never taken: its wishes ask nothing.
    auto it = std::ranges::lower_bound(tagSpans, tag, std::less<>(), &TagSpan::tag);
    if (it != tagSpans.end() && it->tag == tag) wished_.push_back({it->from, span.first, span.second});
  }
  std::ranges::sort(wished_, {}, &Wished::from);
  int lastTok = 0;
  for (const auto& [from, to] : markerSpans_) lastTok = std::max(lastTok, to);
  // The gaps before toks from + 1 to to.
  std::vector<std::pair<int, int>> gaps;
  for (const auto& [from, to] : markerSpans_) gaps.emplace_back(from + 1, to);
  linkedAcross_ = marks(static_cast<size_t>(lastTok) + 1, gaps);
  std::vector<std::pair<const BreakTag*, int>>().swap(touches_);
  std::vector<std::pair<int, int>>().swap(markerSpans_);
}

void RangedLayout::markLinks(const Level& level) {
  auto touch = [this](const BreakTag* tag, int at) { touches_.emplace_back(tag, at); };
  forEachCondition(level.getPlusIndent(), [&](const BreakTag* tag) { touch(tag, 2 * breakCount_); });
  // The docs are walked here, the levels among them in turn: most docs are
  // tokens, which set and read no tag.
  for (const Doc* doc : level.getDocs()) {
    switch (doc->opKind()) {
      case OpKind::LEVEL:
        markLinks(*static_cast<const Level*>(doc));
        break;
      case OpKind::BREAK: {
        auto* brk = static_cast<const Break*>(doc);
        const int place = 2 * breakCount_++ + 1;
        // Only a forced break can stand next to a split left out.
        if (brk->fillMode() == FillMode::FORCED) breakPlaces_.emplace_back(brk->id, place);
        if (brk->optTag()) touch(brk->optTag(), place);
        forEachCondition(brk->plusIndent(), [&](const BreakTag* tag) { touch(tag, place); });
        break;
      }
      case OpKind::COMMENT: {
        // A token's indents were read when the ops were put together;
        // neither the search nor the writer reads them. A comment's markers
        // move to the lines of their literals.
        std::span<const int> literals = static_cast<const Comment*>(doc)->nonNlsLiterals();
        if (literals.empty()) break;
        int k = doc->range().lowerEndpoint();
        int from = k, to = k;
        for (int literal : literals) {
          if (literal < 0) continue;
          from = std::min(from, literal);
          to = std::max(to, literal);
        }
        if (from < to) markerSpans_.emplace_back(from, to);
        break;
      }
      default:
        break;
    }
  }
}

int RangedLayout::placeOf(const Break* brk) const {
  auto it = std::ranges::lower_bound(breakPlaces_, brk->id, {}, &std::pair<UniqueId, int>::first);
  return it == breakPlaces_.end() || it->first != brk->id ? -1 : it->second;
}

State RangedLayout::computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                                  ExplorationNode& explorationNode) {
  guards_.clear();
  skipped_.clear();
  return layOutLevel(root_, commentsHelper, maxWidth, state, explorationNode);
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
  std::optional<int> oneLine = level.tryToFitOnOneLine(maxWidth, state, level.getDocs());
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
  // Level::computeBroken.
  const SplitsBreaks& sb = level.splitsBreaks();
  State s = sb.breakCount() == 0 ? state : state.withBrokenLevel();
  for (size_t i = 0; i < sb.splits.size(); ++i) {
    const SplitsBreaks::Split& split = sb.splits[i];
    Range guard;
    if (!mayLeaveOut(sb, i, guard)) {
      s = level.computeBreakAndSplit(commentsHelper, maxWidth, s, split, explorationNode, this);
      continue;
    }
    // Level::computeBreakAndSplit without the split's docs: a forced break
    // is taken whatever the column, and the forced break after the split
    // starts its line at the level's indent, which no doc of the split
    // changes. The column left here is never read.
    s = split.before->computeBreaks(s, true);
    if (s.mustBreak()) s = std::move(s).withMustBreak(false);
    if (!hasRoom(maxWidth, s.column(), split.width)) s = std::move(s).withMustBreak(true);
    guards_.push_back(guard);
    skipped_.push_back({&level, i, rangeOf(split.docs)});
  }
  return s;
}

State RangedLayout::layOutSplit(CommentsHelper& commentsHelper, int maxWidth, std::span<Doc* const> docs, State state,
                                ExplorationNode& explorationNode) {
  // Level::computeSplit, with the levels laid out here.
  State& s = state;
  int advance = 0;
  for (Doc* doc : docs) {
    if (doc->opKind() == OpKind::TOKEN && doc->getWidth() < kExactWidthLimit) {
      advance += static_cast<int>(doc->getWidth());
      continue;
    }
    if (advance != 0) s = std::move(s).withColumn(s.column() + advance);
    advance = 0;
    s = doc->isLevel() ? layOutLevel(*static_cast<Level*>(doc), commentsHelper, maxWidth, s, explorationNode)
                       : doc->computeBreaks(commentsHelper, maxWidth, s, explorationNode);
  }
  if (advance != 0) s = std::move(s).withColumn(s.column() + advance);
  return state;
}

bool RangedLayout::mayLeaveOut(const SplitsBreaks& sb, size_t i, Range& guard) const {
  if (i == 0 || i + 1 >= sb.splits.size()) return false;
  const SplitsBreaks::Split& split = sb.splits[i];
  const Break* after = sb.splits[i + 1].before;
  if (split.before->fillMode() != FillMode::FORCED || after->fillMode() != FillMode::FORCED) return false;
  Range range = rangeOf(split.docs);
  // A split without a tok might write nothing.
  if (range.isEmpty()) return false;
  // The lines next to a kept line hold the toks next to a kept tok; the
  // blank lines between them are asked for by the later one.
  guard = Range::closedOpen(std::max(range.lowerEndpoint() - 1, 0), range.upperEndpoint() + 1);
  if (kept_.intersects(guard)) return false;
  // A tag whose span holds neither break lies wholly inside the split or
  // wholly outside it.
  const int from = placeOf(split.before);
  const int to = placeOf(after);
  if (from < 0 || to < 0 || linkedAt_[from] || linkedAt_[to]) return false;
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
  writeDoc(&root_, state, output);
}

void RangedLayout::writeDoc(Doc* doc, const State& state, Output& output) {
  // Level::write, but for the levels that hold a split left out (broken
  // here, so none is on one line). A level not on one line writes its docs
  // in order, as the splits and breaks below do, so only the splits left
  // out are written otherwise, whatever level is taken for theirs.
  if (!doc->isLevel() || writeCursor_ == skipped_.size() || !doc->range().encloses(skipped_[writeCursor_].range) ||
      state.isOneLine(static_cast<const Level*>(doc))) {
    doc->write(state, output);
    return;
  }
  auto* level = static_cast<Level*>(doc);
  const SplitsBreaks& sb = level->splitsBreaks();
  for (size_t i = 0; i < sb.splits.size(); ++i) {
    const SplitsBreaks::Split& split = sb.splits[i];
    if (split.before) split.before->write(state, output);
    if (writeCursor_ < skipped_.size() && skipped_[writeCursor_].level == level && skipped_[writeCursor_].split == i) {
      // One line for the toks of the split: the writer records them there
      // and moves past their input lines and blank-line wishes.
      const Range& range = skipped_[writeCursor_++].range;
      output.append(state, u"-", Range::closedOpen(range.lowerEndpoint(), range.lowerEndpoint() + 1));
      output.append(state, u"-", Range::closedOpen(range.upperEndpoint() - 1, range.upperEndpoint()));
      continue;
    }
    for (Doc* inner : split.docs) writeDoc(inner, state, output);
  }
}

}  // namespace zd::doc
