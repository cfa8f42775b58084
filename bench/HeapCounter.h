// HeapCounter: the live and the peak heap bytes and the allocations of the calling thread, kept
// by the global operator new and delete that this header replaces. Every
// block carries its size in a header in front of it. Include it in exactly
// one source file of a benchmark executable. Each thread counts its own
// allocations, so a measurement reads the counts on the thread that does the
// work: set `peakHeapBytes = liveHeapBytes`, run, and the peak minus the live
// bytes before is what the run held at most.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace zd::bench {

inline thread_local int64_t liveHeapBytes = 0;
inline thread_local int64_t peakHeapBytes = 0;
// How many blocks the thread allocated; a steadier figure than time on a
// busy machine.
inline thread_local int64_t allocationCount = 0;

namespace heap_detail {

constexpr size_t kHeader = alignof(std::max_align_t);

inline void* allocate(size_t size) {
  void* block = std::malloc(size + kHeader);
  if (!block) throw std::bad_alloc();
  *static_cast<size_t*>(block) = size;
  liveHeapBytes += static_cast<int64_t>(size);
  ++allocationCount;
  if (liveHeapBytes > peakHeapBytes) peakHeapBytes = liveHeapBytes;
  return static_cast<char*>(block) + kHeader;
}

inline void* allocateOrNull(size_t size) noexcept {
  try {
    return allocate(size);
  } catch (...) {
    return nullptr;
  }
}

inline void release(void* p) noexcept {
  if (!p) return;
  void* block = static_cast<char*>(p) - kHeader;
  liveHeapBytes -= static_cast<int64_t>(*static_cast<size_t*>(block));
  std::free(block);
}

// An over-aligned block has its header in front of it too, one alignment
// unit (of address space, never touched) before it.
inline void* allocateAligned(size_t size, std::align_val_t align) {
  size_t unit = std::max(static_cast<size_t>(align), kHeader);
  void* block = std::aligned_alloc(unit, size + unit);
  if (!block) throw std::bad_alloc();
  char* p = static_cast<char*>(block) + unit;
  *reinterpret_cast<size_t*>(p - kHeader) = size;
  *reinterpret_cast<void**>(p - sizeof(void*)) = block;
  liveHeapBytes += static_cast<int64_t>(size);
  ++allocationCount;
  if (liveHeapBytes > peakHeapBytes) peakHeapBytes = liveHeapBytes;
  return p;
}

inline void releaseAligned(void* p) noexcept {
  if (!p) return;
  char* q = static_cast<char*>(p);
  liveHeapBytes -= static_cast<int64_t>(*reinterpret_cast<size_t*>(q - kHeader));
  std::free(*reinterpret_cast<void**>(q - sizeof(void*)));
}

}  // namespace heap_detail
}  // namespace zd::bench

// Replacement functions may not be inline: hence one source file per
// executable.
void* operator new(size_t size) { return zd::bench::heap_detail::allocate(size); }
void* operator new[](size_t size) { return zd::bench::heap_detail::allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return zd::bench::heap_detail::allocateOrNull(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return zd::bench::heap_detail::allocateOrNull(size);
}
void operator delete(void* p) noexcept { zd::bench::heap_detail::release(p); }
void operator delete[](void* p) noexcept { zd::bench::heap_detail::release(p); }
void operator delete(void* p, size_t) noexcept { zd::bench::heap_detail::release(p); }
void operator delete[](void* p, size_t) noexcept { zd::bench::heap_detail::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { zd::bench::heap_detail::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { zd::bench::heap_detail::release(p); }
void* operator new(size_t size, std::align_val_t align) { return zd::bench::heap_detail::allocateAligned(size, align); }
void* operator new[](size_t size, std::align_val_t align) {
  return zd::bench::heap_detail::allocateAligned(size, align);
}
void operator delete(void* p, std::align_val_t) noexcept { zd::bench::heap_detail::releaseAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { zd::bench::heap_detail::releaseAligned(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { zd::bench::heap_detail::releaseAligned(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { zd::bench::heap_detail::releaseAligned(p); }
