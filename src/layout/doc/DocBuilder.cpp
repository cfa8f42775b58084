#include "layout/doc/DocBuilder.h"

#include <cstdint>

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

}  // namespace

DocBuilder& DocBuilder::withOps(const OpList& ops) { return withBlocks(blocksOf(ops), ops.openOps()); }

DocBuilder& DocBuilder::withOps(OpList&& ops) {
  withBlocks(blocksOf(ops), ops.openOps(), &ops);
  ops = OpList();
  return *this;
}

DocBuilder& DocBuilder::withBlocks(std::span<const std::span<Op* const>> blocks, size_t openOps, OpList* consumed) {
  size_t opCount = 0;
  for (std::span<Op* const> block : blocks) opCount += block.size();
  // Counts first how many docs each level will hold, so that each level's
  // list is allocated once at its size instead of growing doc by doc.
  // A level holds fewer than 2^32 docs (Level). The list assembly counts
  // the open ops of its stream; without that count, about one op in four
  // opens a level (0.23 in java/util/regex/Pattern.java, 0.28 in
  // sun/security/provider/ML_DSA.java): the counts seldom grow.
  std::vector<uint32_t> counts(1, 0);
  counts.reserve((openOps > 0 ? openOps : opCount / 4) + 1);
  std::vector<uint32_t> stack(1, 0);
  stack.reserve(64);
  uint32_t append = 0;
  for (std::span<Op* const> block : blocks) {
    for (const Op* op : block) {
      switch (op->opKind()) {
        case OpKind::OPEN_OP:
          stack.push_back(static_cast<uint32_t>(counts.size()));
          counts.push_back(0);
          break;
        case OpKind::CLOSE_OP:
          // A close of the root fails below, when the ops are added.
          if (stack.size() > 1) {
            stack.pop_back();
            ++counts[stack.back()];
          }
          break;
        case OpKind::BREAK:
          append = stack.back();
          ++counts[append];
          break;
        default:
          ++counts[append];
          break;
      }
    }
  }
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
  std::vector<Level*>& levels = stack_;
  levels.reserve(64);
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
          Level* level = Level::make(arena_, static_cast<const OpenOp*>(op), counts[nextCount++]);
          levels.push_back(level);
          break;
        }
        case OpKind::CLOSE_OP: {
          if (levels.size() <= 1) {
            appendLevel_ = appendLevel;
            close();  // reports the unbalanced stream
          }
          Level* top = levels.back();
          levels.pop_back();
          levels.back()->add(top);
          break;
        }
        case OpKind::BREAK:
          appendLevel = levels.back();
          appendLevel->add(static_cast<Break*>(op));
          break;
        case OpKind::TOKEN:
        case OpKind::COMMENT:
        case OpKind::NON_BREAKING_SPACE:
        case OpKind::RESERVED_WIDTH:
          appendLevel->add(static_cast<Doc*>(op));
          break;
        default:
          // A fence or a level in the stream: its own add reports the fault.
          appendLevel_ = appendLevel;
          op->add(*this);
          appendLevel = appendLevel_;
          break;
      }
    }
  }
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
