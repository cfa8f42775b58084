// Arena: the bump allocator that holds every node, list and name of one
// parse. Nothing allocated here is destroyed on its own: the whole arena is
// dropped with the parse result, so only trivially destructible values may
// live in it. Chunks grow geometrically, so a parse makes few allocations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Text.h"

namespace zd::platform {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  void* allocate(size_t size, size_t align) {
    uintptr_t p = (reinterpret_cast<uintptr_t>(next_) + align - 1) & ~(uintptr_t(align) - 1);
    if (p + size > reinterpret_cast<uintptr_t>(end_)) return allocateSlow(size, align);
    next_ = reinterpret_cast<char*>(p + size);
    return reinterpret_cast<void*>(p);
  }

  template <class T, class... Args>
  T* make(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>, "arena values are never destroyed");
    return new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  // An uninitialised array of n values.
  template <class T>
  T* allocateArray(size_t n) {
    static_assert(std::is_trivially_destructible_v<T>, "arena values are never destroyed");
    if (n == 0) return nullptr;
    return static_cast<T*>(allocate(sizeof(T) * n, alignof(T)));
  }

  // A copy of the text that lives as long as the arena.
  StringView copy(StringView text) {
    if (text.empty()) return StringView();
    auto* p = allocateArray<char16_t>(text.size());
    std::memcpy(p, text.data(), text.size() * sizeof(char16_t));
    return StringView(p, text.size());
  }

  size_t bytesAllocated() const { return total_; }

 private:
  void* allocateSlow(size_t size, size_t align) {
    size_t chunk = std::max(nextChunk_, size + align);
    nextChunk_ = std::min<size_t>(nextChunk_ * 2, size_t(8) << 20);
    chunks_.push_back(std::unique_ptr<char[]>(new char[chunk]));
    total_ += chunk;
    next_ = chunks_.back().get();
    end_ = next_ + chunk;
    return allocate(size, align);
  }

  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  size_t nextChunk_ = 64 << 10;
  size_t total_ = 0;
};

}  // namespace zd::platform
