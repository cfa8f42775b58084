#include "base/HugePages.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// A sanitizer's heap is not the C library's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZD_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZD_SANITIZER_HEAP 1
#endif
#endif

#if defined(__GLIBC__) && UINTPTR_MAX == UINT64_MAX && !defined(ZD_SANITIZER_HEAP)
#define ZD_THREAD_HEAP_ADVICE 1
#endif

#if ZD_THREAD_HEAP_ADVICE
namespace {

// A heap of a thread other than the main one lives in a reservation of
// this size, aligned to it, and grows within it. The C library's own free
// finds the heap of a block so, by masking the block's address, so the
// alignment holds wherever the bit for such a heap is set (save with its
// huge-page tunable, which heapsAdvisable rules out).
constexpr uintptr_t kThreadHeapSize = uintptr_t{64} << 20;

// Whether threads' heaps are the reservations above, and the process may
// make the whole of one writable ahead of its use: not where writable
// memory counts against a limit (strict overcommit, a limit on the data
// segment), which the heap's own growth would then meet sooner.
bool heapsAdvisable() {
  static const bool may = [] {
    // Set to use huge pages itself, the C library sizes and aligns its
    // heaps otherwise (and advises them on its own).
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, "malloc.hugetlb")) return false;
    struct rlimit data;
    if (getrlimit(RLIMIT_DATA, &data) != 0 || data.rlim_cur != RLIM_INFINITY) return false;
    FILE* policy = std::fopen("/proc/sys/vm/overcommit_memory", "r");
    if (!policy) return false;
    const int mode = std::fgetc(policy);
    std::fclose(policy);
    return mode == '0' || mode == '1';
  }();
  return may;
}

}  // namespace
#endif

ThreadHeap::ThreadHeap() noexcept {
#if ZD_THREAD_HEAP_ADVICE
  // A worker's heap grows to some megabytes per task, and a large file's
  // task spent a third of its time in faults of 4 KB pages; on huge pages
  // one fault maps what took 512 (Pattern.java of the JDK formatted 17%
  // faster). Three things make that so:
  // - the reservation is advised as a whole, also where the heap has not
  //   yet grown into it;
  // - it is made writable as a whole, as the heap grows by mprotect calls
  //   of no fixed step, and the huge page across the end of a grown part
  //   would otherwise fault in 4 KB pages, and stay so;
  // - the heap's first huge page, of which the heap's own header has
  //   faulted in a 4 KB page already, is kept out of use: the rest of the
  //   heap starts on a fresh one. Its pages stay untouched.
  // A block cut from such a heap says so in its header (the bit for a heap
  // other than the main one); the main thread's heap has other mappings
  // below it, and is left alone.
  constexpr uintptr_t kNotMainHeap = 4;
  // The heap's own header and that of the thread's cache of small blocks
  // lie before the first block of a fresh heap.
  constexpr uintptr_t kFreshHeapStart = 64 << 10;
  // Blocks under the size from which the C library maps blocks on their
  // own (1 MB: WorkerPool tunes it so).
  constexpr size_t kSkipBlock = (size_t{1} << 20) - (size_t{64} << 10);
  // What lies between two blocks, at most: the C library's header of the
  // second and the rounding of the first.
  constexpr uintptr_t kBlockHeader = 32;
  if (!heapsAdvisable()) return;
  void* probe = std::malloc(64);
  if (!probe) return;
  const auto address = reinterpret_cast<uintptr_t>(probe);
  uintptr_t header;
  std::memcpy(&header, reinterpret_cast<const void*>(address - sizeof header), sizeof header);
  std::free(probe);
  if ((header & kNotMainHeap) == 0) return;
  const uintptr_t heap = address & ~(kThreadHeapSize - 1);
  ::madvise(reinterpret_cast<void*>(heap), kThreadHeapSize, MADV_HUGEPAGE);
  if (::mprotect(reinterpret_cast<void*>(heap), kThreadHeapSize, PROT_READ | PROT_WRITE) != 0) return;
  advised_ = true;
  // A heap that another thread used before has its first page in use; only
  // a fresh one starts so near its beginning.
  if (address - heap >= kFreshHeapStart) return;
  const uintptr_t firstPageEnd = heap + kSize;
  // Each block starts just past the one before (past the probe, the first).
  uintptr_t used = address;
  for (void*& block : skipped_) {
    if (firstPageEnd - used < kBlockHeader) break;
    const size_t size = std::min<size_t>(kSkipBlock, firstPageEnd - used - kBlockHeader);
    block = std::malloc(size);
    const auto at = reinterpret_cast<uintptr_t>(block);
    if (at < heap || at >= firstPageEnd) {
      // Mapped on its own (the heap is not tuned so), or cut from elsewhere.
      std::free(block);
      block = nullptr;
      break;
    }
    used = at + size;
  }
#endif
}

ThreadHeap::~ThreadHeap() {
  for (void* block : skipped_) std::free(block);
}

}  // namespace zd::HugePages
