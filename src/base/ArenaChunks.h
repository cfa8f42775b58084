// ArenaChunks: the memory blocks that bump arenas are made of, taken from and
// given back to a small cache of the calling thread.
//
// A page of fresh memory costs a fault when it is first written, and faults
// had been about a quarter of a one-core run's time. Two things cut them:
// chunks of kHugeChunk bytes are aligned to that size and asked to be backed
// by huge pages (where the system has them), so that one fault maps what
// took 512; and a worker formats one file after the other, each file's
// arenas taking chunks of the same few sizes, so the chunks of one file go
// to the next with their pages still mapped, instead of going back to the
// system and faulting in again. The cache holds only a few chunks, so that
// an idle worker keeps little memory.
#pragma once

#include <cstddef>

#include "base/HugePages.h"

namespace zd::ArenaChunks {

// A block of memory and its size in bytes.
struct Chunk {
  char* memory = nullptr;
  size_t size = 0;
};

// The size of the chunks that huge pages back: an arena's largest regular
// chunk.
inline constexpr size_t kHugeChunk = HugePages::kSize;

// The bytes of chunks a thread keeps for reuse at most.
inline constexpr size_t kCachedBytes = size_t{2} << 20;

// A chunk of at least `needed` bytes: a cached one when one is that large,
// else a new one of max(needed, wanted) bytes. Throws std::bad_alloc.
Chunk take(size_t needed, size_t wanted);

// Gives the chunk back: into the thread's cache when there is room, else
// to the system.
void give(Chunk chunk) noexcept;

// Frees the chunks the calling thread keeps: a benchmark that counts one
// task's heap calls it first, so that the task's arenas count in full.
void releaseCached() noexcept;

}  // namespace zd::ArenaChunks
