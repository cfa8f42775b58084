// HugePages: memory asked to be backed by 2 MB pages where the system gives
// them on request. A page of fresh memory costs a fault when it is first
// written (about 4 us on the machines measured), and a task writes some
// tens of bytes per input byte into fresh memory; on huge pages one fault
// maps what took 512. Where the system has no huge pages, or gives them to
// every mapping, the advice changes nothing.
#pragma once

#include <cstddef>

namespace zd::HugePages {

// The size of a huge page, and the alignment of the blocks below.
inline constexpr size_t kSize = size_t{2} << 20;

// A block of `size` bytes (a multiple of kSize), aligned to kSize and
// advised to be backed by huge pages. Throws std::bad_alloc.
char* allocate(size_t size);

// Gives back a block from allocate().
void free(char* block) noexcept;

// Advises the whole huge pages within [begin, begin + size), if any.
void advise(void* begin, size_t size) noexcept;

// While it lives, the heap that the C library gives the calling thread, a
// worker's own, faults in 2 MB at a time as it grows. Made first thing on
// a new thread. Nothing on the main thread's heap, under a limit on the
// memory the process may commit, where the C library is told to put its
// heaps on huge pages itself, or with another C library (or a sanitizer's
// heap).
class ThreadHeap {
 public:
  ThreadHeap() noexcept;
  ~ThreadHeap();
  ThreadHeap(const ThreadHeap&) = delete;
  ThreadHeap& operator=(const ThreadHeap&) = delete;

  // Whether the thread's heap was advised.
  bool advised() const { return advised_; }
  // Whether the rest of the heap's first huge page is kept out of use, so
  // that blocks cut from then on start on a fresh huge page: where the
  // heap is fresh, and blocks under 1 MB are cut from it.
  bool skipsFirstHugePage() const { return skipped_[0] != nullptr; }

 private:
  bool advised_ = false;
  // The blocks that keep the rest of the heap's first huge page out of use.
  void* skipped_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace zd::HugePages
