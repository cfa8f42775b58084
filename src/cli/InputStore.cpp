#include "cli/InputStore.h"

#include <algorithm>
#include <cstring>

namespace zd {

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
    block_.reset(new char[next]);
    size_ = next;
    used_ = 0;
  }
  char* at = block_.get() + used_;
  std::memcpy(at, bytes.data(), bytes.size());
  used_ += bytes.size();
  return Input(block_, std::string_view(at, bytes.size()));
}

}  // namespace zd
