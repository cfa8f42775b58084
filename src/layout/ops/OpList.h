// OpList: the op stream of a compilation unit, held in blocks of one size
// (a power of two, chosen from the number of ops expected). The stream
// grows a block at a time, so it never stands beside a copy of itself and
// never holds much more room than it uses, where one contiguous list had to
// reserve for the ops-heavy file (4 ops a token; most files make 2.4 to 3.7)
// at the end of translation, the peak of memory for files of few levels.
// A reader walks it block by block, or asks for an op by index; the list
// assembly frees the blocks it has read (releaseBefore) as it writes the
// final stream into another list. Blocks are small beside a large stream
// (a sixty-fourth of it): while the stream is assembled, the block being read
// and the one being written stand beside everything else, and with eighths
// those two had been a third of the ops' memory at a task's peak.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace zd {

class Op;

class OpList {
 public:
  class const_iterator;

  // Blocks sized for about an eighth of the ops expected up to 1024 ops,
  // and a sixty-fourth beyond (at least 256 ops each): more blocks for a
  // small stream cost more in allocations than they save.
  explicit OpList(size_t expected = 0);
  OpList(const OpList& other);
  OpList& operator=(const OpList& other);
  // A list moved from is empty.
  OpList(OpList&& other) noexcept { *this = std::move(other); }
  OpList& operator=(OpList&& other) noexcept;
  ~OpList() = default;

  void push_back(Op* op) {
    if (tail_ == tailEnd_) addBlock();
    *tail_++ = op;
  }
  // Asked for at every token op (the builder notes where each stands).
  size_t size() const { return before_ + static_cast<size_t>(tail_ - tailBlock_); }
  bool empty() const { return size() == 0; }
  Op*& operator[](size_t i) { return blocks_[i >> bits_][i & mask()]; }
  Op* operator[](size_t i) const { return blocks_[i >> bits_][i & mask()]; }

  // The ops in order, one span a block; a released block is empty.
  size_t blockCount() const { return blocks_.size(); }
  std::span<Op* const> block(size_t b) const;
  // The number of ops a block holds.
  size_t blockSize() const { return size_t{1} << bits_; }
  // Frees the whole blocks before op i: a reader that is done with them
  // reads no op before i again.
  void releaseBefore(size_t i);

  // For a writer that fills blocks through a pointer of its own, which
  // costs less per op than push_back: the first slot of a new block, which
  // the list counts as full until endWriting says where the writer stopped.
  Op** writeBlock() {
    addBlock();
    tail_ = tailEnd_;
    return blocks_.back().get();
  }
  void endWriting(Op** tail) {
    if (!blocks_.empty()) tail_ = tail;
  }

  // How many open ops the list holds where its writer counted them (the
  // list assembly does, at no cost), else 0; a copy or a move keeps it. A
  // reader sizes what it makes per level from it.
  size_t openOps() const { return openOps_; }
  void setOpenOps(size_t count) { openOps_ = count; }

  const_iterator begin() const;
  const_iterator end() const;
  std::vector<Op*> toVector() const;

  friend bool operator==(const OpList& a, const OpList& b);

 private:
  size_t mask() const { return blockSize() - 1; }
  void addBlock();

  std::vector<std::unique_ptr<Op*[]>> blocks_;
  // The ops in the blocks before the last; the last block, its next free
  // slot and its end.
  size_t before_ = 0;
  Op** tailBlock_ = nullptr;
  Op** tail_ = nullptr;
  Op** tailEnd_ = nullptr;
  size_t openOps_ = 0;
  uint8_t bits_ = 8;
};

class OpList::const_iterator {
 public:
  using value_type = Op*;
  using difference_type = std::ptrdiff_t;

  const_iterator() = default;
  const_iterator(const OpList* list, size_t i) : list_(list), i_(i) {}
  Op* operator*() const { return (*list_)[i_]; }
  const_iterator& operator++() {
    ++i_;
    return *this;
  }
  const_iterator operator++(int) {
    const_iterator old = *this;
    ++i_;
    return old;
  }
  friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }

 private:
  const OpList* list_ = nullptr;
  size_t i_ = 0;
};

inline OpList::const_iterator OpList::begin() const { return {this, 0}; }
inline OpList::const_iterator OpList::end() const { return {this, size()}; }

}  // namespace zd
