#include "cli/HeapReserve.h"

#include <algorithm>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "base/HugePages.h"

namespace zd::HeapReserve {

void forOneTask(size_t inputBytes) {
#if defined(__GLIBC__)
  size_t bytes = inputBytes * kBytesPerInputByte;
  // Less than two huge pages holds no aligned one to speak of; beyond 1 GB
  // the guess is worth less than the memory.
  if (bytes < 2 * HugePages::kSize || bytes > (size_t{1} << 30)) return;
  // Large blocks come from the heap too, and what is freed stays in it:
  // with the defaults the reserve would go back to the system at once.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<size_t>(bytes * 2, size_t{1} << 30)));
  void* block = std::malloc(bytes);
  if (!block) return;
  // Only the pages the task writes fault in, each 2 MB at once.
  HugePages::advise(block, bytes);
  // Freed, the block joins the top of the heap, where the task's first
  // blocks are cut from it.
  std::free(block);
#else
  (void)inputBytes;
#endif
}

}  // namespace zd::HeapReserve
