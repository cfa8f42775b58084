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
  size_t next = block_ ? std::min(2 * size_, kBlockSize) : kFirstBlockSize;
  if (bytes.size() > next / 4) {
    std::shared_ptr<char[]> own(new char[bytes.size()]);
    std::string_view copy(own.get(), bytes.size());
    std::memcpy(own.get(), bytes.data(), bytes.size());
    return Input(std::move(own), copy);
  }
  if (!block_ || size_ - used_ < bytes.size()) {
    // The full block lives on in the inputs it holds.
    block_ = newBlock(next);
    size_ = next;
    used_ = 0;
  }
  char* at = block_.get() + used_;
  std::memcpy(at, bytes.data(), bytes.size());
  used_ += bytes.size();
  return Input(block_, std::string_view(at, bytes.size()));
}

}  // namespace zd
