/*
 * Hands out and frees single blocks, with nothing but the block's size to tell the two sources
 * apart. release repeats allocate's size test, so a chunk must come back with the size allocate
 * returned, not the one asked for.
 */
#include "base/ArenaChunk.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zd::ArenaChunk {

namespace {

#if defined(__linux__)
constexpr size_t kHugePage = size_t{2} << 20;
#endif

}  // namespace

Chunk allocate(size_t size) {
#if defined(__linux__)
  if (size >= kHugePage) {
    // Rounds up to whole huge pages: 3 MB becomes 4 MB, while exactly 2 MB stays.
    size_t rounded = (size + kHugePage - 1) & ~(kHugePage - 1);
    // Mapped with a huge page to spare, then cut to the aligned part.
    void* p = ::mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    auto start = reinterpret_cast<uintptr_t>(p);
    // With rounded at 2 MB and a mapping from 5 to 9 MB, aligned is 6 MB; 5 to 6 and 8 to 9 are
    // unmapped.
    uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
    if (aligned > start) ::munmap(p, aligned - start);
    if (uintptr_t end = start + rounded + kHugePage; end > aligned + rounded) {
      ::munmap(reinterpret_cast<void*>(aligned + rounded), end - (aligned + rounded));
    }
    ::madvise(reinterpret_cast<void*>(aligned), rounded, MADV_HUGEPAGE);
    return {reinterpret_cast<char*>(aligned), rounded};
  }
#endif
  return {new char[size], size};
}

void release(Chunk chunk) noexcept {
#if defined(__linux__)
  // Rounding never takes a mapped size below this limit, and heap sizes stay under it.
  if (chunk.size >= kHugePage) {
    ::munmap(chunk.data, chunk.size);
    return;
  }
#endif
  delete[] chunk.data;
}

}  // namespace zd::ArenaChunk
