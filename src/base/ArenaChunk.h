// ArenaChunk: the memory of one chunk of a BumpArena. Small chunks come from
// the heap. On Linux a chunk of 2 MB and more is mapped on its own, aligned
// to 2 MB, and asked of the system in huge pages: an arena's large chunks
// hold a good part of a large file's task, and every 4 KB page of fresh
// memory costs a page fault on its first touch, where a huge page costs one
// for 2 MB (Character.java of the JDK: a fifth of the process's time went
// to page faults). Where the system gives no huge pages, nothing changes
// but the alignment.
#pragma once

#include <cstddef>

namespace zd::ArenaChunk {

struct Chunk {
  char* data;
  size_t size;
};

// A chunk of at least `size` bytes (a huge page's multiple when mapped on
// its own). Throws std::bad_alloc.
Chunk allocate(size_t size);

void release(Chunk chunk) noexcept;

}  // namespace zd::ArenaChunk
