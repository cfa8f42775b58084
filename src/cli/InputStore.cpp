#include "cli/InputStore.h"

#include <cstring>

namespace zd {

InputStore::Input InputStore::add(std::string_view bytes) {
  if (bytes.empty()) return {};
  if (bytes.size() > kBlockSize / 4) {
    std::shared_ptr<char[]> own(new char[bytes.size()]);
    std::string_view copy(own.get(), bytes.size());
    std::memcpy(own.get(), bytes.data(), bytes.size());
    return Input(std::move(own), copy);
  }
  if (!block_ || kBlockSize - used_ < bytes.size()) {
    // The full block lives on in the inputs it holds.
    block_.reset(new char[kBlockSize]);
    used_ = 0;
  }
  char* at = block_.get() + used_;
  std::memcpy(at, bytes.data(), bytes.size());
  used_ += bytes.size();
  return Input(block_, std::string_view(at, bytes.size()));
}

}  // namespace zd
