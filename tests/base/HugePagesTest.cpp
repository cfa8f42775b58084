// A worker's heap on huge pages: the heap of the thread's own is advised as
// a whole and its blocks start on a fresh huge page, the main thread's heap
// is left alone, and the heap serves as before.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/HugePages.h"
#include "cli/WorkerPool.h"

namespace zd {
namespace {

// The flags of the mapping that holds `address`, from /proc/self/smaps;
// empty when none is found.
std::string mappingFlags(const void* address) {
  const auto at = reinterpret_cast<uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    uintptr_t begin = 0, end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> begin >> dash >> end && dash == '-' && line.find(' ') != std::string::npos &&
        line.find(':') > line.find(' ')) {
      inside = begin <= at && at < end;
    } else if (inside && line.starts_with("VmFlags:")) {
      return line;
    }
  }
  return "";
}

// A sanitizer's heap is not the C library's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZD_TEST_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZD_TEST_SANITIZER_HEAP 1
#endif
#endif

// Whether this build and system let a thread's heap be advised.
bool advisable() {
#if defined(__GLIBC__) && !defined(ZD_TEST_SANITIZER_HEAP)
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables && std::strstr(tunables, "malloc.hugetlb")) return false;
  struct rlimit data;
  if (getrlimit(RLIMIT_DATA, &data) != 0 || data.rlim_cur != RLIM_INFINITY) return false;
  std::ifstream policy("/proc/sys/vm/overcommit_memory");
  int mode = -1;
  return policy >> mode && mode != 2 && !mappingFlags(&mode).empty();
#else
  return false;
#endif
}

TEST(HugePagesTest, AdvisesAWorkersHeapAndKeepsItsFirstHugePageOutOfUse) {
  if (!advisable()) GTEST_SKIP() << "no C library heap to advise here (sanitizer, other C library, or a commit limit)";
  // A pool tunes the heap as it does for its workers (and its worker keeps
  // its own heap while the thread below makes another).
  WorkerPool pool(1);
  bool advised = false;
  bool skips = false;
  uintptr_t block = 0;
  std::string flags;
  bool contentKept = true;
  std::thread worker([&] {
    HugePages::ThreadHeap heap;
    advised = heap.advised();
    skips = heap.skipsFirstHugePage();
    // Blocks of every size the heap cuts serve as before, also once freed
    // and cut again.
    std::vector<char*> blocks;
    for (size_t size = 16; size < (size_t{1} << 20); size = size * 3 + 5) {
      blocks.push_back(static_cast<char*>(std::malloc(size)));
      std::memset(blocks.back(), static_cast<int>(size & 0x7f), size);
    }
    size_t size = 16;
    for (char* b : blocks) {
      contentKept = contentKept && b[0] == static_cast<char>(size & 0x7f) && b[size - 1] == b[0];
      size = size * 3 + 5;
      std::free(b);
    }
    // A size of its own, cut from the heap's top rather than from a block
    // freed before.
    void* fresh = std::malloc(size_t{3} << 20 >> 3);
    block = reinterpret_cast<uintptr_t>(fresh);
    flags = mappingFlags(fresh);
    std::free(fresh);
  });
  worker.join();
  ASSERT_TRUE(advised);
  EXPECT_TRUE(skips);
  EXPECT_TRUE(contentKept);
  EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
  // Past the first huge page of the heap's 64 MB reservation, within it.
  EXPECT_GE(block % (uintptr_t{64} << 20), HugePages::kSize);
}

TEST(HugePagesTest, LeavesTheMainThreadsHeapAlone) {
  if (!advisable()) GTEST_SKIP() << "no C library heap to advise here (sanitizer, other C library, or a commit limit)";
  // gtest runs tests on the main thread.
  HugePages::ThreadHeap heap;
  EXPECT_FALSE(heap.advised());
  void* small = std::malloc(64);
  EXPECT_EQ(mappingFlags(small).find(" hg"), std::string::npos);
  std::free(small);
}

}  // namespace
}  // namespace zd
