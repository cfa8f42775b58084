/*
 * Stores op pointers in equal power-of-two blocks, so an index splits into a block number (high
 * bits) and a slot (low bits). Appending fills the last block through tail_ and adds another once
 * it is full; before_ counts the ops of the earlier blocks, so size() needs no walk. Releasing
 * frees a block but keeps its place in blocks_, so later indexes stay valid.
 */
#include "layout/ops/OpList.h"

#include <algorithm>

namespace zd {

namespace {

uint8_t blockBits(size_t expected) {
  // 4000 expected ops want 500 slots and get 512 (9 bits); 100000 want 1562 and get 2048 (11
  // bits).
  const size_t wanted = std::max(std::min<size_t>(expected / 8, 1024), expected / 64);
  uint8_t bits = 8;
  while ((size_t{1} << bits) < wanted) ++bits;
  return bits;
}

}  // namespace

OpList::OpList(size_t expected) : bits_(blockBits(expected)) {}

OpList::OpList(const OpList& other) : bits_(other.bits_) { *this = other; }

OpList& OpList::operator=(const OpList& other) {
  if (this == &other) return *this;
  blocks_.clear();
  before_ = 0;
  tailBlock_ = tail_ = tailEnd_ = nullptr;
  bits_ = other.bits_;
  openOps_ = other.openOps_;
  // Released blocks read as empty, so the copy closes up and its indexes can differ from other's.
  for (size_t b = 0; b < other.blockCount(); ++b) {
    for (Op* op : other.block(b)) push_back(op);
  }
  return *this;
}

OpList& OpList::operator=(OpList&& other) noexcept {
  if (this == &other) return *this;
  blocks_ = std::move(other.blocks_);
  other.blocks_.clear();
  before_ = std::exchange(other.before_, 0);
  tailBlock_ = std::exchange(other.tailBlock_, nullptr);
  tail_ = std::exchange(other.tail_, nullptr);
  tailEnd_ = std::exchange(other.tailEnd_, nullptr);
  openOps_ = std::exchange(other.openOps_, 0);
  bits_ = other.bits_;
  return *this;
}

void OpList::addBlock() {
  // Counts the block left behind as full, so the caller must have filled it.
  if (!blocks_.empty()) before_ += blockSize();
  blocks_.push_back(std::make_unique_for_overwrite<Op*[]>(blockSize()));
  tailBlock_ = tail_ = blocks_.back().get();
  tailEnd_ = tail_ + blockSize();
}

std::span<Op* const> OpList::block(size_t b) const {
  if (!blocks_[b]) return {};
  const size_t length = b + 1 < blocks_.size() ? blockSize() : static_cast<size_t>(tail_ - tailBlock_);
  return {blocks_[b].get(), length};
}

// With 256-op blocks, i = 600 frees blocks 0 and 1, provided a third exists.
void OpList::releaseBefore(size_t i) {
  // The last block holds the tail: it stays.
  const size_t whole = std::min(i >> bits_, blocks_.empty() ? 0 : blocks_.size() - 1);
  for (size_t b = 0; b < whole; ++b) blocks_[b].reset();
}

std::vector<Op*> OpList::toVector() const {
  std::vector<Op*> ops;
  ops.reserve(size());
  for (size_t b = 0; b < blockCount(); ++b) ops.insert(ops.end(), block(b).begin(), block(b).end());
  return ops;
}

bool operator==(const OpList& a, const OpList& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace zd
