#include "base/Arena.h"

namespace zd {

void* BumpArena::allocateSlow(size_t size, size_t align) {
  chunks_.reserve(chunks_.size() + 1);
  const bool withinExpectation = total_ < expected_;
  // Any chunk the thread has cached serves, however large: it is held
  // either way, and one left in the cache while the arena asks the system
  // for another had added to the task's peak heap.
  const size_t wanted = withinExpectation ? chunkForExpectation()
                        : expected_ != 0  ? chunkPastExpectation()
                                          : nextChunk_;
  ArenaChunks::Chunk chunk = ArenaChunks::take(size + align, wanted);
  chunks_.push_back(chunk);
  // A larger chunk from the cache counts as a step of the growth.
  if (expected_ == 0) nextChunk_ = std::min<size_t>(std::max(nextChunk_, chunk.size) * 2, kMaxChunk);
  total_ += chunk.size;
  next_ = chunk.memory;
  end_ = next_ + chunk.size;
  return allocate(size, align);
}

}  // namespace zd
