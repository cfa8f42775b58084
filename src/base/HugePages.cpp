#include "base/HugePages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace zd::HugePages {

namespace {

constexpr std::align_val_t kAlignment{kSize};

}  // namespace

char* allocate(size_t size) {
  auto* memory = static_cast<char*>(::operator new(size, kAlignment));
  ::madvise(memory, size, MADV_HUGEPAGE);
  return memory;
}

void free(char* block) noexcept { ::operator delete(block, kAlignment); }

void advise(void* begin, size_t size) noexcept {
  const uintptr_t start = reinterpret_cast<uintptr_t>(begin);
  const uintptr_t first = (start + kSize - 1) & ~(uintptr_t{kSize} - 1);
  const uintptr_t end = (start + size) & ~(uintptr_t{kSize} - 1);
  if (first < end) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace zd::HugePages
