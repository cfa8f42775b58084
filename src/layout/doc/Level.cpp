// The level itself: its cached values, the one-line test, the normal
// breaking algorithm and the dispatch over the break behaviours.
#include "layout/doc/Level.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/Errors.h"
#include "layout/doc/Break.h"
#include "layout/doc/Comment.h"
#include "layout/doc/LevelBreakImpl.h"
#include "layout/doc/RangedLayout.h"
#include "layout/doc/StartsWithBreakVisitor.h"
#include "layout/doc/Token.h"
#include "layout/doc/Width.h"
#include "layout/io/Input.h"

namespace zd::doc {

namespace {

int addColumns(int column, int n) {
  int64_t sum = static_cast<int64_t>(column) + n;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

}  // namespace

String describe(const LevelNode& levelNode, StringView prefix, const Level& level) {
  if (levelNode.sink().recordsNothing()) return String();
  return String(prefix) + toString16(level.getMaxDepth());
}

String SplitsBreaks::toString() const {
  String s = u"SplitsBreaks[splits=[";
  for (size_t i = 0; i < splits.size(); ++i) {
    if (i > 0) s += u", ";
    s += u"[";
    for (size_t j = 0; j < splits[i].docs.size(); ++j) {
      if (j > 0) s += u", ";
      s += splits[i].docs[j]->toString();
    }
    s += u"]";
  }
  s += u"], breaks=[";
  for (size_t i = 0; i < breakCount(); ++i) {
    if (i > 0) s += u", ";
    s += breakAt(i)->toString();
  }
  return s + u"]]";
}

void Level::throwNullOpenOp() { throw NullValueError(std::string("openOp")); }

void Level::grow(size_t n) {
  size_t capacity = std::max<size_t>({4, n, 2 * static_cast<size_t>(capacity_)});
  SearchCaches& c = caches();
  Doc** moved = c.arena().allocateArray<Doc*>(capacity);
  std::copy(docsData(), docsData() + size_, moved);
  c.breaking().movedDocs = moved;
  setOwnByte1(ownByte1() | kDocsMoved);
  capacity_ = static_cast<uint32_t>(capacity);
}

Level::SearchCaches& Level::caches() const {
  if (!hasCaches()) {
    const OpenOp* openOp = home_.openOp;
    home_.caches = openOp->arena().make<SearchCaches>(openOp);
    setOwnByte1(ownByte1() | kHasCaches);
  }
  return *home_.caches;
}

Level::Memos& Level::memos() {
  SearchCaches& c = caches();
  BreakCaches& b = c.breaking();
  if (!b.memos) {
    b.memos = c.arena().makeCache<Memos>();
    // A level's memos hold a key or two: tables that start with room for
    // so few (of 2 buckets, where the first key had made 11 or 13) had
    // been the most of the memos' memory at a task's peak.
    b.memos->failedAttempts.reserve(LayoutMemo::kFewKeys);
    b.memos->layoutMemo.reserveFew();
  }
  return *b.memos;
}

int Level::getMaxDepth() const {
  SearchCaches& c = caches();
  if (c.maxDepth == -1) c.maxDepth = computeMaxDepth(getDocs());
  return c.maxDepth;
}

int Level::innerMaxDepth() const {
  // Each level is walked once by the nearest level above it that keeps
  // its depth, so the walks stay linear in the size of the tree.
  if (hasCaches()) return getMaxDepth();
  return computeMaxDepth(getDocs());
}

int Level::computeMaxDepth(std::span<Doc* const> docs) {
  int max = 0;
  bool hasBreak = false;
  for (Doc* doc : docs) {
    if (doc->isLevel()) {
      max = std::max(max, static_cast<Level*>(doc)->innerMaxDepth());
    } else if (doc->isBreak()) {
      hasBreak = true;
    }
  }
  return hasBreak ? max + 1 : max;
}

void Level::appendFlat(String& out) const {
  for (Doc* doc : docs()) doc->appendFlat(out);
}

Range Level::computeRange() const {
  // A non-empty range has lower < upper, so these bounds show whether any
  // doc had one without a flag to test for each doc.
  int lower = INT_MAX, upper = INT_MIN;
  widenByRanges(docs(), lower, upper);
  // Every doc's range is closed-open, so the union of the non-empty ones
  // runs from the lowest lower to the highest upper endpoint.
  return lower != INT_MAX ? Range::closedOpen(lower, upper) : EMPTY_RANGE;
}

void Level::widenByRanges(std::span<Doc* const> docs, int& lower, int& upper) {
  // By kind, without the virtual call: most docs are tokens.
  for (const Doc* doc : docs) {
    int lo, hi;
    switch (doc->opKind()) {
      case OpKind::TOKEN:
        lo = static_cast<const Token*>(doc)->tokIndex();
        hi = lo + 1;
        break;
      case OpKind::LEVEL:
        widenByRanges(static_cast<const Level*>(doc)->docs(), lower, upper);
        continue;
      case OpKind::BREAK:
        continue;
      default: {
        Range r = doc->range();
        lo = r.lowerEndpoint();
        hi = r.upperEndpoint();
        break;
      }
    }
    if (lo == hi) continue;
    lower = std::min(lower, lo);
    upper = std::max(upper, hi);
  }
}

namespace {

// Widths are whole numbers or +infinity (sizes of texts); a negative one
// (no doc has one) would make a width sum differ from the column walk.
bool sumsLikeColumns(const Doc* doc, float width) {
  return doc->isLevel() ? static_cast<const Level*>(doc)->fitsByWidth() : width >= 0.0f;
}

}  // namespace

float Level::computeWidth() const {
  // The same left-to-right sum as getWidth(docs), and on the way the other
  // facts every level the search meets is asked for: whether it fits by
  // width and whether it holds a comment measured by its first word. One
  // walk over the docs, while they are at hand, instead of one for each.
  std::optional<int> limit = getColumnLimitBeforeLastBreak();
  bool byWidth = !limit || *limit >= 0;
  bool commentByFirstWord = false;
  float width = 0.0f;
  for (Doc* doc : docs()) {
    float w = doc->getWidth();
    width += w;
    switch (doc->opKind()) {
      case OpKind::LEVEL: {
        // Its getWidth above found its own flags.
        auto* level = static_cast<const Level*>(doc);
        byWidth = byWidth && (level->ownByte0() & kFitsByWidth) != 0;
        commentByFirstWord = commentByFirstWord || (level->ownByte0() & kHasCommentByFirstWord) != 0;
        break;
      }
      case OpKind::BREAK:
        byWidth = byWidth && w >= 0.0f && !(limit && static_cast<Break*>(doc)->hasColumnLimit());
        break;
      case OpKind::COMMENT:
        byWidth = byWidth && w >= 0.0f;
        commentByFirstWord = commentByFirstWord || static_cast<Comment*>(doc)->countsFirstWordOnly();
        break;
      default:
        byWidth = byWidth && w >= 0.0f;
        break;
    }
  }
  setOwnByte0((byWidth ? kFitsByWidth : 0) | (commentByFirstWord ? kHasCommentByFirstWord : 0));
  return width;
}

bool Level::fitsByWidth() const {
  getWidth();
  return (ownByte0() & kFitsByWidth) != 0;
}

float Level::getWidth(std::span<Doc* const> docs) {
  float width = 0.0f;
  for (Doc* doc : docs) width += doc->getWidth();
  return width;
}

Range Level::unionOf(const Range& a, const Range& b) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  return a.span(b).canonical();
}

namespace {

// Finds the splits of docs one by one, as splitByBreaks lists them: a
// level broken normally lays them out as they come.
class SplitFinder {
 public:
  explicit SplitFinder(std::span<Doc* const> docs) : docs_(docs) {}

  // The next split, or false after the last. Out of line: inlined into
  // computeBroken, its loop had made the compiler call the state's move
  // assignment there instead of inlining it, which cost more than the call.
  [[gnu::noinline]] bool next(SplitsBreaks::Split& split) {
    if (start_ > docs_.size()) return false;
    float width = 0.0f;
    // No doc of a split is a break of the level's own, so only a negative
    // column limit, which fitColumn checks, could make it fail otherwise.
    bool byWidth = true;
    size_t i = start_;
    for (; i < docs_.size() && !docs_[i]->isBreak(); ++i) {
      float w = docs_[i]->getWidth();
      width += w;
      byWidth = byWidth && sumsLikeColumns(docs_[i], w);
    }
    split = SplitsBreaks::Split{docs_.subspan(start_, i - start_), before_, width, byWidth};
    before_ = i < docs_.size() ? static_cast<Break*>(docs_[i]) : nullptr;
    start_ = i + 1;
    return true;
  }

 private:
  std::span<Doc* const> docs_;
  size_t start_ = 0;
  Break* before_ = nullptr;
};

}  // namespace

SplitsBreaks Level::splitByBreaks(Arena& arena, std::span<Doc* const> docs) {
  // The list is allocated once, at its final size.
  size_t count = 1 + static_cast<size_t>(std::ranges::count_if(docs, [](const Doc* doc) { return doc->isBreak(); }));
  auto* splits = arena.allocateArray<SplitsBreaks::Split>(count);
  size_t n = 0;
  SplitFinder finder(docs);
  for (SplitsBreaks::Split split; finder.next(split);) new (&splits[n++]) SplitsBreaks::Split(split);
  return SplitsBreaks{std::span<const SplitsBreaks::Split>(splits, n)};
}

const SplitsBreaks& Level::splitsBreaks() const {
  SearchCaches& c = caches();
  if (!(c.found & SearchCaches::kSplitsBreaks)) {
    c.breaking().splitsBreaks = splitByBreaks(c.arena(), getDocs());
    c.found |= SearchCaches::kSplitsBreaks;
  }
  return c.breakCaches->splitsBreaks;
}

std::span<Level* const> Level::getNonEmptyInnerLevels() const {
  SearchCaches& c = caches();
  if (!(c.found & SearchCaches::kNonEmptyInnerLevels)) {
    auto nonEmpty = [](Doc* doc) {
      return doc->isLevel() && StartsWithBreakVisitor::INSTANCE.visit(doc) != StartsWithBreakResult::EMPTY;
    };
    auto* levels = c.arena().allocateArray<Level*>(static_cast<size_t>(std::ranges::count_if(docs(), nonEmpty)));
    size_t n = 0;
    for (Doc* doc : docs()) {
      if (nonEmpty(doc)) levels[n++] = static_cast<Level*>(doc);
    }
    c.breaking().nonEmptyInnerLevels = std::span<Level* const>(levels, n);
    c.found |= SearchCaches::kNonEmptyInnerLevels;
  }
  return c.breakCaches->nonEmptyInnerLevels;
}

const InnerIds& Level::innerIds() const {
  SearchCaches& c = caches();
  if (!(c.found & SearchCaches::kInnerIds)) {
    InnerIds ids;
    for (Doc* doc : docs()) {
      switch (doc->opKind()) {
        case OpKind::BREAK:
          ids.breaks.add(static_cast<Break*>(doc)->id);
          break;
        case OpKind::COMMENT:
          ids.comments.add(static_cast<Comment*>(doc)->id);
          break;
        case OpKind::LEVEL: {
          const InnerIds& inner = static_cast<Level*>(doc)->innerIds();
          ids.levels.add(static_cast<Level*>(doc)->id);
          ids.levels.add(inner.levels);
          ids.breaks.add(inner.breaks);
          ids.comments.add(inner.comments);
          break;
        }
        default:
          break;
      }
    }
    c.breaking().innerIds = ids;
    c.found |= SearchCaches::kInnerIds;
  }
  return c.breakCaches->innerIds;
}

const EndBound& Level::endBound() const {
  SearchCaches& c = caches();
  if (!(c.found & SearchCaches::kEndBound)) {
    c.endBound = EndBound::of(*this);
    c.found |= SearchCaches::kEndBound;
  }
  return c.endBound;
}

bool Level::hasCommentByFirstWord() const {
  getWidth();
  return (ownByte0() & kHasCommentByFirstWord) != 0;
}

size_t Level::indexOf(const Doc* doc) const {
  for (size_t i = docs().size(); i-- > 0;) {
    if (docs()[i] == doc) return i;
  }
  throw InternalError(std::string("the doc is not in this level"));
}

std::optional<int> Level::tryToFitOnOneLine(int maxWidth, const State& state, std::span<Doc* const> docs) const {
  bool whole = docs.data() == getDocs().data() && docs.size() == getDocs().size();
  return whole ? fitColumn(maxWidth, state.column(), docs, getWidth(), fitsByWidth())
               : fitColumn(maxWidth, state.column(), docs, NAN);
}

std::optional<int> Level::fitColumn(int maxWidth, int column, std::span<Doc* const> docs, float knownWidth,
                                    bool byWidth) const {
  std::optional<int> limit = getColumnLimitBeforeLastBreak();
  if (maxWidth < kExactWidthLimit && !std::isnan(knownWidth)) {
    // Widths are never negative, so once the column is past maxWidth (or the
    // total cannot have room) the answer is settled.
    if (!hasRoom(maxWidth, column, knownWidth)) return std::nullopt;
    // The walk below adds whole widths that stay exact below the limit, and
    // nothing else can fail: it would end at the same column.
    if (byWidth && column >= 0 && !(limit && *limit < 0)) return column + static_cast<int>(knownWidth);
  }
  int columnBeforeLastBreak = 0;
  for (Doc* doc : docs) {
    if (doc->isBreak() && static_cast<Break*>(doc)->hasColumnLimit()) columnBeforeLastBreak = column;
    if (doc->isLevel()) {
      auto* inner = static_cast<Level*>(doc);
      std::optional<int> r =
          inner->fitColumn(maxWidth, column, inner->getDocs(), inner->getWidth(), inner->fitsByWidth());
      if (!r) return std::nullopt;
      column = *r;
    } else {
      column = toColumn(static_cast<float>(column) + doc->getWidth());
      if (column > maxWidth) return std::nullopt;
    }
  }
  if (limit && columnBeforeLastBreak > *limit) return std::nullopt;
  if (column > maxWidth) return std::nullopt;
  return column;
}

void Level::computeSplit(CommentsHelper& commentsHelper, int maxWidth, std::span<Doc* const> split, State& state,
                         ExplorationNode& explorationNode) {
  layOutSplit(split, state,
              [&](Doc* doc, State& s) { return doc->computeBreaks(commentsHelper, maxWidth, s, explorationNode); });
}

State Level::computeBreaks(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                           ExplorationNode& explorationNode) {
  std::optional<int> oneLine = tryToFitOnOneLine(maxWidth, state, getDocs());
  if (oneLine && !hasCommentByFirstWord()) {
    return state.withOneLineLevel(this, *oneLine);
  }
  // Only the strategies lay inner levels out more than once from one state,
  // so only their levels remember layouts; a recording observer sees all.
  if (getBreakBehaviour().kind() == BreakBehaviour::Kind::BREAK_THIS_LEVEL ||
      !explorationNode.sink().recordsNothing()) {
    return computeBrokenLayout(commentsHelper, maxWidth, state, explorationNode, oneLine.has_value());
  }
  LayoutMemo::Key key{&commentsHelper, maxWidth, state.layoutInputs()};
  // Laying this level out lays out only the levels inside it, so the entry
  // is not touched until the layout below ends.
  LayoutMemo::Entry& entry = memos().layoutMemo.entry(key);
  if (entry.delta) return LayoutMemo::apply(state, *entry.delta, *this);
  State result = computeBrokenLayout(commentsHelper, maxWidth, state, explorationNode, oneLine.has_value());
  LayoutMemo::record(entry, state, result, *this);
  return result;
}

State Level::computeBrokenLayout(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                                 ExplorationNode& explorationNode, bool fitsWithComments) {
  LevelNode levelNode = explorationNode.newChildNode(*this, state);
  State result;
  if (fitsWithComments) {
    result = levelNode
                 .explore(u"one line, comments laid out", state,
                          [&](ExplorationNode& node) {
                            return tryToLayOutLevelOnOneLine(commentsHelper, maxWidth, state, splitsBreaks(), node);
                          })
                 .markAccepted();
  } else {
    result = BreakImpl(*this, commentsHelper, maxWidth, state, levelNode).apply(getBreakBehaviour());
  }
  return state.updateAfterLevel(result);
}

State Level::BreakImpl::apply(BreakBehaviour breakBehaviour) {
  switch (breakBehaviour.kind()) {
    case BreakBehaviour::Kind::BREAK_THIS_LEVEL:
      return breakThisLevel();
    case BreakBehaviour::Kind::PREFER_BREAKING_LAST_INNER_LEVEL:
      return preferBreakingLastInnerLevel();
    case BreakBehaviour::Kind::INLINE_SUFFIX:
      return inlineSuffix();
    case BreakBehaviour::Kind::BREAK_ONLY_IF_INNER_LEVELS_THEN_FIT_ON_ONE_LINE:
      return breakOnlyIfInnerLevelsThenFitOnOneLine(breakBehaviour.keepIndentWhenInlined());
  }
  throw InternalError(std::string("unknown break behaviour"));
}

Exploration Level::breakNormally(const State& state, const LevelNode& levelNode, CommentsHelper& commentsHelper,
                                 int maxWidth) {
  State broken = state.withIndentIncrementedBy(getPlusIndent());
  return levelNode.explore(describe(levelNode, u"breaking normally ", *this), broken, [&](ExplorationNode& node) {
    return computeBroken(commentsHelper, maxWidth, broken, node);
  });
}

State Level::computeBroken(CommentsHelper& commentsHelper, int maxWidth, const State& state,
                           ExplorationNode& explorationNode) {
  // The splits are laid out as they are found, not from the list the
  // search caches keep: nearly every level the search breaks, it breaks
  // once (all but a few dozen of the 4,600 of ScopedMemoryAccess.java of
  // the JDK), and the caches and the list had been a sixth of its task's
  // arena. Finding a split again costs a walk over its cached widths.
  const bool hasBreaks = std::ranges::any_of(docs(), [](const Doc* doc) { return doc->isBreak(); });
  State s = hasBreaks ? state.withBrokenLevel() : state;
  SplitFinder finder(getDocs());
  for (SplitsBreaks::Split split; finder.next(split);)
    computeBreakAndSplit(commentsHelper, maxWidth, s, split, explorationNode);
  return s;
}

void Level::computeBreakAndSplit(CommentsHelper& commentsHelper, int maxWidth, State& state,
                                 const SplitsBreaks::Split& split, ExplorationNode& explorationNode,
                                 RangedLayout* ranged) {
  auto taken = [&](const Break* optBreak) {
    float breakWidth = optBreak->getWidth();
    return optBreak->fillMode() == FillMode::UNIFIED || state.mustBreak() || std::isinf(breakWidth) ||
           !fitColumn(maxWidth, addColumns(state.column(), toColumn(breakWidth)), split.docs, split.width,
                      split.fitsByWidth);
  };
  // Each step below changes the one state in place rather than copying it;
  // the break is decided on the state as it came in.
  State& s = state;
  if (split.before) split.before->layOutOn(s, taken(split.before));
  s.setMustBreak(false);
  bool enoughRoom = hasRoom(maxWidth, s.column(), split.width);
  if (ranged) {
    ranged->layOutSplit(commentsHelper, maxWidth, split.docs, s, explorationNode);
  } else {
    computeSplit(commentsHelper, maxWidth, split.docs, s, explorationNode);
  }
  if (!enoughRoom) s.setMustBreak(true);
}

void Level::add(DocBuilder&) { throw InternalError(std::string("a level is added through open and close")); }

void Level::write(const State& state, Output& output) {
  if (state.isOneLine(this)) {
    String& flat = output.flatBuffer();
    flat.clear();
    appendFlat(flat);
    output.append(state, flat, range());
    return;
  }
  // Split by split with the breaks between them: every doc in order.
  for (Doc* doc : docs()) doc->write(state, output);
}

String Level::toString() const {
  std::optional<StringView> name = getDebugName();
  return u"Level{debugName=" + (name ? u"Optional[" + String(*name) + u"]" : String(u"Optional.empty")) +
         u", plusIndent=" + getPlusIndent()->toString() + u", breakBehaviour=" + getBreakBehaviour().toString() +
         u", breakabilityIfLastLevel=" + String(zd::name(getBreakabilityIfLastLevel())) + u"}";
}

}  // namespace zd::doc
