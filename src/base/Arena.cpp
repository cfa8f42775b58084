#include "base/Arena.h"

#include <cstdint>

namespace zd {

Arena::~Arena() {
  for (auto it = destructors_.rbegin(); it != destructors_.rend(); ++it) it->destroy(it->object);
}

void* Arena::allocate(size_t size, size_t align) {
  auto aligned = [align](std::byte* p) {
    auto v = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<std::byte*>((v + align - 1) & ~(uintptr_t(align) - 1));
  };
  std::byte* p = cursor_ ? aligned(cursor_) : nullptr;
  if (!p || p + size > end_) {
    // A fresh block; an object larger than a block gets a block of its own.
    size_t blockSize = size + align > kBlockSize ? size + align : kBlockSize;
    // Left uninitialised: every object is constructed in place.
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize));
    cursor_ = blocks_.back().get();
    end_ = cursor_ + blockSize;
    p = aligned(cursor_);
  }
  cursor_ = p + size;
  bytesAllocated_ += size;
  return p;
}

}  // namespace zd
