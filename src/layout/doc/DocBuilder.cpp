#include "layout/doc/DocBuilder.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "base/Errors.h"
#include "layout/doc/Break.h"

namespace zd::doc {

DocBuilder::DocBuilder(Arena& arena)
    : arena_(arena),
      base_(Level::make(arena, OpenOp::builder().plusIndent(Indent::ZERO).debugName(u"root").build(arena))),
      stack_{base_},
      appendLevel_(base_) {}

DocBuilder& DocBuilder::withOps(const std::vector<Op*>& ops) {
  const std::span<Op* const> whole(ops);
  return withBlocks({&whole, 1}, 0);
}

namespace {

std::vector<std::span<Op* const>> blocksOf(const OpList& ops) {
  std::vector<std::span<Op* const>> blocks;
  blocks.reserve(ops.blockCount());
  for (size_t b = 0; b < ops.blockCount(); ++b) blocks.push_back(ops.block(b));
  return blocks;
}

int64_t leastValue(const Indent* indent) {
  if (const Indent::If* choice = indent->asIf()) {
    return std::min(leastValue(choice->thenIndent()), leastValue(choice->elseIndent()));
  }
  return static_cast<const Indent::Const*>(indent)->n();
}

// Whether a level opened by op, when it holds nothing, shows its level no
// more than no doc would: a width of 0 that fits whenever the docs after it
// fit. Three things of an empty level are seen all the same: a negative
// column limit (it never fits), an indent that may be negative (it lowers
// the least column the level around it can end at, EndBound) and the
// inline-suffix behaviour (its rules fail without a last level, EndBound).
bool showsNothingWhenEmpty(const OpenOp& op) {
  if (op.breakBehaviour().kind() == BreakBehaviour::Kind::INLINE_SUFFIX) return false;
  std::optional<int> limit = op.columnLimitBeforeLastBreak();
  return !(limit && *limit < 0) && leastValue(op.plusIndent()) >= 0;
}

// The places in a level opened by op that a layout looks at, whatever is
// there: the first doc of a level that is partially inlinable when its
// first level fits (CountWidthUntilBreakVisitor measures it), the last of
// a level that a strategy may lay out (the last-level strategy tries it,
// and a level around looks at it when it checks its inner levels), and
// the one before it too of an inline-suffix level. A level broken as a
// whole lays out each of its docs in turn.
constexpr uint8_t kSeesFirst = 1;
constexpr uint8_t kSeesLast = 2;
constexpr uint8_t kSeesBeforeLast = 4;

uint8_t placesSeen(const OpenOp& op) {
  uint8_t seen = 0;
  if (op.partialInlineability() == PartialInlineability::IF_FIRST_LEVEL_FITS) seen |= kSeesFirst;
  if (op.breakBehaviour().kind() != BreakBehaviour::Kind::BREAK_THIS_LEVEL) seen |= kSeesLast;
  if (op.breakBehaviour().kind() == BreakBehaviour::Kind::INLINE_SUFFIX) seen |= kSeesBeforeLast;
  return seen;
}

}  // namespace

DocBuilder& DocBuilder::withOps(const OpList& ops) { return withBlocks(blocksOf(ops), ops.openOps()); }

DocBuilder& DocBuilder::withOps(OpList&& ops) {
  withBlocks(blocksOf(ops), ops.openOps(), &ops, true);
  ops = OpList();
  return *this;
}

DocBuilder& DocBuilder::withBlocks(std::span<const std::span<Op* const>> blocks, size_t openOps, OpList* consumed,
                                   bool leaveOutEmptyLevels) {
  size_t opCount = 0;
  for (std::span<Op* const> block : blocks) opCount += block.size();
  // Each op adds one doc to one level at most, so no level of a stream of
  // fewer ops than a 16-bit count holds can hold as many, and its counts
  // take half the room: they stand beside the whole stream, the peak of a
  // task's memory for token-dense files (EmergencySoundbank.java of the
  // JDK: 61,597 ops, 14,312 levels).
  if (opCount < UINT16_MAX) {
    return withBlocksCounted<uint16_t>(blocks, opCount, openOps, consumed, leaveOutEmptyLevels);
  }
  return withBlocksCounted<uint32_t>(blocks, opCount, openOps, consumed, leaveOutEmptyLevels);
}

template <typename Count>
DocBuilder& DocBuilder::withBlocksCounted(std::span<const std::span<Op* const>> blocks, size_t opCount, size_t openOps,
                                          OpList* consumed, bool leaveOutEmptyLevels) {
  // Counts first how many docs each level will hold, so that each level's
  // list is allocated once at its size instead of growing doc by doc.
  // A level holds fewer than 2^32 docs (Level). The list assembly counts
  // the open ops of its stream; without that count, about one op in four
  // opens a level (0.23 in java/util/regex/Pattern.java, 0.28 in
  // sun/security/provider/ML_DSA.java): the counts seldom grow.
  // The counts and the stack are walked through local pointers and
  // indexes, grown by hand, rather than by push_back: the vectors' ends
  // stayed in memory and were loaded and stored again for every op.
  std::vector<Count> counts((openOps > 0 ? openOps : opCount / 4) + 1, 0);
  Count* count = counts.data();
  uint32_t levelCount = 1;
  // An empty level that shows nothing is left out where no layout looks
  // at its place (placesSeen). Elsewhere its docs are none, its width 0, it
  // holds no break, comment or level the search or the writer would read,
  // and the strategies that look for inner levels pass over empty ones. A
  // file of the JDK makes one empty level in five (VarHandleGuards.java:
  // 2,767 of 13,499), 48 bytes each with its place in its level's list.
  // Whether a place is looked at depends on the count of the level it is
  // in, known once that is final; but a place two or more before the
  // level's last doc is looked at only when it is the first. So a level
  // waits on two of its empty levels at most, and settles the others as
  // its later docs come: a list of every empty level of the stream, kept
  // to the end of this pass, had been the task's peak of memory with the
  // whole stream beside it (EmergencySoundbank.java of the JDK).
  constexpr Count kLeftOut = std::numeric_limits<Count>::max();
  struct Waiting {
    uint32_t level, place;
  };
  // The stack holds each open level's index in counts and its open op, and
  // the empty levels in it whose place may yet be looked at.
  // An entry's fields past waitingCount are set when it first waits: an
  // open op writes only three.
  struct Open {
    const OpenOp* op;
    uint32_t level;
    uint32_t waitingCount;
    // Empty levels in it left out: taken off its count once that is final.
    // None unless some wait.
    uint32_t leftOut;
    Waiting waiting[2];
  };
  std::vector<Open> stack(64);
  Open* open = stack.data();
  size_t depth = 0;
  size_t maxDepth = 0;
  open[0] = Open{base_->openOp(), 0, 0, 0, {}};
  uint32_t append = 0;
  // A level closed while it receives docs, and waiting on empty levels of
  // its own: its count is final at the next break, which moves the docs
  // elsewhere. Only the receiving level can be one, so there is one at most.
  Open closedAppend{};
  bool closedAppendWaits = false;
  auto seesPlace = [](uint8_t sees, uint32_t place, uint32_t n) {
    return (place == 0 && (sees & kSeesFirst)) || (place + 1 == n && (sees & kSeesLast)) ||
           (place + 2 == n && (sees & kSeesBeforeLast));
  };
  // An empty level that shows nothing, closed at place `place` of parent.
  auto wait = [&](Open& parent, uint32_t level, uint32_t place) {
    const uint8_t sees = placesSeen(*parent.op);
    if (place == 0 && (sees & kSeesFirst)) return;
    if (parent.waitingCount == 0) parent.leftOut = 0;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < parent.waitingCount; ++i) {
      const Waiting w = parent.waiting[i];
      // Neither the level's last doc nor the one before it, whatever comes.
      if (w.place + 2 <= place && !(w.place == 0 && (sees & kSeesFirst))) {
        count[w.level] = kLeftOut;
        ++parent.leftOut;
      } else {
        parent.waiting[kept++] = w;
      }
    }
    parent.waiting[kept++] = Waiting{level, place};
    parent.waitingCount = kept;
  };
  // Settles a level whose count is final.
  auto settleWaiting = [&](Open& level) {
    if (level.waitingCount == 0) return;
    const uint32_t n = count[level.level];  // never kLeftOut: the level holds docs
    const uint8_t sees = placesSeen(*level.op);
    for (uint32_t i = 0; i < level.waitingCount; ++i) {
      const Waiting w = level.waiting[i];
      if (!seesPlace(sees, w.place, n)) {
        count[w.level] = kLeftOut;
        ++level.leftOut;
      }
    }
    count[level.level] -= level.leftOut;
    level.waitingCount = 0;
    level.leftOut = 0;
  };
  for (std::span<Op* const> block : blocks) {
    for (const Op* op : block) {
      switch (op->opKind()) {
        case OpKind::OPEN_OP:
          if (levelCount == counts.size()) {
            counts.resize(2 * counts.size());
            count = counts.data();
          }
          if (++depth == stack.size()) {
            stack.resize(2 * stack.size());
            open = stack.data();
          }
          maxDepth = std::max(maxDepth, depth);
          open[depth].op = static_cast<const OpenOp*>(op);
          open[depth].level = levelCount++;
          open[depth].waitingCount = 0;
          break;
        case OpKind::CLOSE_OP:
          // A close of the root fails below, when the ops are added.
          if (depth > 0) {
            Open& closed = open[depth--];
            Open& parent = open[depth];
            // Nothing enters a level after its close but through a break
            // of its own, which an empty one does not have.
            if (leaveOutEmptyLevels && count[closed.level] == 0 && showsNothingWhenEmpty(*closed.op)) {
              wait(parent, closed.level, count[parent.level]);
            }
            ++count[parent.level];
            // Left out levels are as many as have waited.
            if (closed.waitingCount > 0) {
              if (closed.level == append) {
                closedAppend = closed;
                closedAppendWaits = true;
              } else {
                settleWaiting(closed);
              }
            }
          }
          break;
        case OpKind::BREAK:
          if (closedAppendWaits) {
            settleWaiting(closedAppend);
            closedAppendWaits = false;
          }
          append = open[depth].level;
          ++count[append];
          break;
        default:
          ++count[append];
          break;
      }
    }
  }
  if (closedAppendWaits) settleWaiting(closedAppend);
  // The levels still open, the root among them: a stream that leaves others
  // open fails when the tree is taken.
  for (size_t d = 0; d <= depth; ++d) settleWaiting(open[d]);
  stack = std::vector<Open>();
  counts.resize(levelCount);
  // The counts live while the levels are made, when the task's heap is
  // at its highest for some files, and a list grown past its room had been
  // up to half unused there (java/lang/invoke/VarHandleGuards.java of the
  // JDK: 0.10 MB of 0.05 MB of counts). Sized from the stream's count of
  // open ops, the list has no room to give back; else the copy costs less
  // than a pass that counts the levels first, but stands beside the whole
  // stream, the peak of memory for some files.
  counts.shrink_to_fit();
  base_->reserve(arena_, base_->getDocs().size() + counts[0]);
  // Dispatched by kind rather than through each op's add, and with the
  // stack and the receiving level in locals: the same steps as open, close,
  // breakDoc and add, without a call and a reload of the members for each
  // of the stream's many ops.
  // The stack of levels in a local pointer too: it grows by no more than
  // the deepest nesting of the count above, so it is sized for that once.
  std::vector<Level*>& levels = stack_;
  levels.resize(levels.size() + maxDepth + 1);
  Level** top = levels.data() + levels.size() - maxDepth - 2;
  Level** const bottom = levels.data();
  // Puts the stack back into stack_ before a call that reads or throws.
  auto settle = [&] { levels.resize(static_cast<size_t>(top - bottom) + 1); };
  Level* appendLevel = appendLevel_;
  size_t nextCount = 1;
  size_t read = 0;  // the ops of the blocks before this one
  for (std::span<Op* const> block : blocks) {
    // The levels made of a block stand in the arena beside the blocks not
    // yet read, at the peak of a task's memory: the block read goes.
    if (consumed && read > 0) consumed->releaseBefore(read);
    read += block.size();
    for (Op* op : block) {
      switch (op->opKind()) {
        case OpKind::OPEN_OP: {
          // A level left out stands on the stack as null until its close:
          // being empty, it receives no doc in between.
          const Count room = counts[nextCount++];
          *++top = room == kLeftOut ? nullptr : Level::make(arena_, static_cast<const OpenOp*>(op), room);
          break;
        }
        case OpKind::CLOSE_OP: {
          if (top == bottom) {
            settle();
            appendLevel_ = appendLevel;
            close();  // reports the unbalanced stream
          }
          Level* closed = *top--;
          if (closed) (*top)->add(closed);
          break;
        }
        case OpKind::BREAK:
          appendLevel = *top;
          appendLevel->add(static_cast<Break*>(op));
          break;
        case OpKind::TOKEN:
        case OpKind::COMMENT:
        case OpKind::NON_BREAKING_SPACE:
        case OpKind::RESERVED_WIDTH:
        case OpKind::PLAIN_RUN:
          appendLevel->add(static_cast<Doc*>(op));
          break;
        default:
          // A fence or a level in the stream: its own add reports the fault.
          settle();
          appendLevel_ = appendLevel;
          op->add(*this);
          appendLevel = appendLevel_;
          levels.resize(levels.size() + maxDepth + 1);
          top = levels.data() + levels.size() - maxDepth - 2;
          break;
      }
    }
  }
  settle();
  appendLevel_ = appendLevel;
  return *this;
}

void DocBuilder::open(const OpenOp* openOp) {
  Level* level = Level::make(arena_, openOp);
  stack_.push_back(level);
}

void DocBuilder::close() {
  if (stack_.size() <= 1) throw InternalError(std::string("unbalanced op stream: a close op without an open level"));
  Level* top = stack_.back();
  stack_.pop_back();
  stack_.back()->add(top);
}

void DocBuilder::breakDoc(Break* doc) {
  appendLevel_ = stack_.back();
  appendLevel_->add(doc);
}

void DocBuilder::add(Doc* doc) { appendLevel_->add(doc); }

Level* DocBuilder::build() {
  if (stack_.size() != 1) {
    throw InternalError("unbalanced op stream: " + std::to_string(stack_.size() - 1) + " levels left open");
  }
  return base_;
}

String DocBuilder::toString() const {
  String stack = u"[";
  for (size_t i = 0; i < stack_.size(); ++i) {
    if (i > 0) stack += u", ";
    stack += stack_[i]->toString();
  }
  stack += u"]";
  return u"DocBuilder{base=" + base_->toString() + u", stack=" + stack + u", appendLevel=" + appendLevel_->toString() +
         u"}";
}

}  // namespace zd::doc
