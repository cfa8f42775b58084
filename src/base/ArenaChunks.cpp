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
  // The largest cached chunk that is large enough: the most memory that is
  // already faulted in.
  int best = -1;
  for (int i = 0; i < cache.count; ++i) {
    const size_t size = cache.chunks[i].size;
    if (size >= needed && (best < 0 || size > cache.chunks[best].size)) best = i;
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
