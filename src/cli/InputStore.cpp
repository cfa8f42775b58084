#include "cli/InputStore.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/HugePages.h"

namespace zd {

namespace {

// A block of `size` bytes. Blocks of whole huge pages are on huge pages: the
// main thread writes every input into a fresh block, and on 4 KB pages each
// page of it faulted in alone, a good part of the reading pass.
std::shared_ptr<char[]> newBlock(size_t size) {
  if (size % HugePages::kSize != 0) return std::shared_ptr<char[]>(new char[size]);
  return std::shared_ptr<char[]>(HugePages::allocate(size), [](char* p) { HugePages::free(p); });
}

}  // namespace

InputStore::Input InputStore::add(std::string_view bytes) {
  if (bytes.empty()) return {};
  std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
  return keep(bytes.size());
}

char* InputStore::room(size_t size) {
  own_.reset();
  size_t next = block_ ? std::min(2 * size_, kBlockSize) : kFirstBlockSize;
  if (size > next / 4) {
    own_ = std::shared_ptr<char[]>(new char[size]);
    return own_.get();
  }
  if (!block_ || size_ - used_ < size) {
    // The full block lives on in the inputs it holds.
    block_ = newBlock(next);
    size_ = next;
    used_ = 0;
  }
  return block_.get() + used_;
}

InputStore::Input InputStore::keep(size_t n) {
  if (n == 0) {
    own_.reset();
    return {};
  }
  if (own_) {
    std::string_view bytes(own_.get(), n);
    return Input(std::move(own_), bytes);
  }
  char* at = block_.get() + used_;
  used_ += n;
  return Input(block_, std::string_view(at, n));
}

}  // namespace zd
