#include "base/ArenaChunks.h"

#include <array>
#include <cstdint>
#include <new>

#include "base/HugePages.h"

namespace zd::ArenaChunks {

namespace {

// The chunks a thread holds for reuse; freed when the thread ends.
struct Cache {
  std::array<Chunk, 8> chunks;
  int count = 0;
  size_t bytes = 0;
  // False once the thread's exit has freed the cache: an arena destroyed
  // later in the exit gives its chunks to the system.
  bool open = true;

  void releaseAll() noexcept;
  ~Cache();
};

thread_local Cache cache;

Chunk allocate(size_t size) {
  if (size != kHugeChunk) return Chunk{new char[size], size};
  return Chunk{HugePages::allocate(size), size};
}

void release(Chunk chunk) noexcept {
  if (chunk.size == kHugeChunk) {
    HugePages::free(chunk.memory);
  } else {
    delete[] chunk.memory;
  }
}

void Cache::releaseAll() noexcept {
  for (int i = 0; i < count; ++i) release(chunks[i]);
  count = 0;
  bytes = 0;
}

Cache::~Cache() {
  releaseAll();
  open = false;
}

}  // namespace

Chunk take(size_t needed, size_t wanted) {
  // The smallest cached chunk of the wanted size or more; else the largest
  // that is large enough, the most memory that is already faulted in. A
  // small arena that took the largest chunk had left a task arena that
  // wants large ones the small ones, and it had then asked the system for
  // more while the small arena held a large chunk it hardly used (string
  // reflow's layout of GaloisCounterMode.java of the JDK).
  int best = -1;
  bool bestFits = false;
  for (int i = 0; i < cache.count; ++i) {
    const size_t size = cache.chunks[i].size;
    if (size < needed) continue;
    const bool fits = size >= wanted;
    const bool better = best < 0 || (fits && (!bestFits || size < cache.chunks[best].size)) ||
                        (!fits && !bestFits && size > cache.chunks[best].size);
    if (better) {
      best = i;
      bestFits = fits;
    }
  }
  if (best >= 0) {
    Chunk chunk = cache.chunks[best];
    cache.chunks[best] = cache.chunks[--cache.count];
    cache.bytes -= chunk.size;
    return chunk;
  }
  return allocate(wanted > needed ? wanted : needed);
}

void give(Chunk chunk) noexcept {
  if (!chunk.memory) return;
  if (cache.open && cache.count < static_cast<int>(cache.chunks.size()) && cache.bytes + chunk.size <= kCachedBytes) {
    cache.chunks[cache.count++] = chunk;
    cache.bytes += chunk.size;
    return;
  }
  release(chunk);
}

void releaseCached() noexcept { cache.releaseAll(); }

}  // namespace zd::ArenaChunks
