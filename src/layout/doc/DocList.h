// DocList: the docs of one level, in the task's arena. The document builder
// knows how many docs each level will hold before it adds them, so it
// places each list at its final size; a list that grows past its room (a
// level filled doc by doc, as tests do) moves to a block twice as large in
// the arena, leaving the old one unused.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "base/Arena.h"

namespace zd::doc {

class Doc;

class DocList {
 public:
  DocList() = default;
  DocList(const DocList&) = delete;
  DocList& operator=(const DocList&) = delete;

  // Room for n docs in all; only while the list is empty.
  void reserve(Arena& arena, size_t n) {
    if (size_ > 0 || n <= capacity_) return;
    data_ = arena.allocateArray<Doc*>(n);
    capacity_ = static_cast<uint32_t>(n);
  }

  // Whether the next doc needs a larger block.
  bool full() const { return size_ == capacity_; }
  // Moves the docs to a block twice as large.
  void grow(Arena& arena) {
    size_t capacity = std::max<size_t>(4, 2 * static_cast<size_t>(capacity_));
    Doc** grown = arena.allocateArray<Doc*>(capacity);
    std::copy(data_, data_ + size_, grown);
    data_ = grown;
    capacity_ = static_cast<uint32_t>(capacity);
  }
  // Appends a doc; only when the list is not full.
  void append(Doc* doc) { data_[size_++] = doc; }

  Doc* const* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Doc* operator[](size_t i) const { return data_[i]; }
  Doc* back() const { return data_[size_ - 1]; }
  Doc* const* begin() const { return data_; }
  Doc* const* end() const { return data_ + size_; }

 private:
  Doc** data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
};

}  // namespace zd::doc
