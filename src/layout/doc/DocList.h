// DocList: the docs of one level. The document builder knows how many docs
// each level will hold before it adds them, so it places each list in the
// task's arena at its final size; a list that grows past its room (a level
// filled doc by doc, as tests do) moves to a heap block of its own, doubling.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

#include "base/Arena.h"

namespace zd::doc {

class Doc;

class DocList {
 public:
  DocList() = default;
  DocList(const DocList&) = delete;
  DocList& operator=(const DocList&) = delete;

  // Room for n docs in all, in the arena; only while the list is empty.
  void reserve(Arena& arena, size_t n) {
    if (size_ > 0 || n <= capacity_) return;
    data_ = arena.allocateArray<Doc*>(n);
    capacity_ = static_cast<uint32_t>(n);
  }

  void push_back(Doc* doc) {
    if (size_ == capacity_) grow();
    data_[size_++] = doc;
  }

  Doc* const* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Doc* operator[](size_t i) const { return data_[i]; }
  Doc* back() const { return data_[size_ - 1]; }
  Doc* const* begin() const { return data_; }
  Doc* const* end() const { return data_ + size_; }

 private:
  void grow() {
    size_t capacity = std::max<size_t>(4, 2 * static_cast<size_t>(capacity_));
    auto grown = std::make_unique<Doc*[]>(capacity);
    std::copy(data_, data_ + size_, grown.get());
    heap_ = std::move(grown);
    data_ = heap_.get();
    capacity_ = static_cast<uint32_t>(capacity);
  }

  Doc** data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
  std::unique_ptr<Doc*[]> heap_;
};

}  // namespace zd::doc
