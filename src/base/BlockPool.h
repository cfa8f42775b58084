// BlockPool: a per-thread pool of objects of one size carved out of large
// blocks, for the tree nodes of the layout state's maps. The final state of
// a layout keeps nearly every node it was built from alive, so a free list
// alone (NodePool) stays empty and each node would come from malloc and go
// back to it one by one; here they come from 64 KB blocks instead, and a
// released node goes on a free list inside its block.
//
// A block is given back only when no object of the pool is alive on the
// thread any more (at the end of each layout): then at most about a
// megabyte of blocks is kept for the next layout and the rest is freed, so
// a large file does not leave its peak behind. When the thread ends, the
// blocks go with the last object.
//
// Objects must be released on the thread that made them: the maps' counts
// are not atomic either, so a layout and its states never leave their
// thread.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <new>

namespace zd {

template <typename Object>
class BlockPool {
 public:
  static void* allocate() {
    Pool& pool = threadPool;
    if (pool.freeHead) {
      Free* n = pool.freeHead;
      pool.freeHead = n->next;
      ++pool.live;
      return n;
    }
    if (pool.next == pool.end) takeBlock(pool);
    void* p = pool.next;
    pool.next += kStride;
    ++pool.live;
    return p;
  }

  static void release(void* p) {
    Pool& pool = threadPool;
    auto* n = static_cast<Free*>(p);
    n->next = pool.freeHead;
    pool.freeHead = n;
    if (--pool.live == 0) reset(pool);
  }

  // How many objects of this type are alive on this thread (for tests).
  static size_t liveCount() { return threadPool.live; }
  // How many blocks this thread holds, in use or kept (for tests).
  static size_t blockCount() {
    size_t count = 0;
    for (Block* b = threadPool.first; b; b = b->next) ++count;
    return count;
  }

 private:
  static_assert(sizeof(Object) >= sizeof(void*));
  static constexpr size_t kBlockBytes = 64 * 1024;
  static constexpr size_t kKeptBlocks = 16;
  static constexpr size_t kStride = (sizeof(Object) + alignof(Object) - 1) / alignof(Object) * alignof(Object);

  struct Free {
    Free* next;
  };
  struct alignas(alignof(Object) > alignof(void*) ? alignof(Object) : alignof(void*)) Block {
    Block* next;
  };
  static constexpr size_t kHeader = (sizeof(Block) + alignof(Object) - 1) / alignof(Object) * alignof(Object);
  static constexpr size_t kPerBlock = (kBlockBytes - kHeader) / kStride;
  static_assert(kPerBlock > 0);

  // Trivially destructible, so it stays usable while the thread ends.
  // Blocks form a list in the order they were taken; `current` is the one
  // objects are carved from, up to `end`.
  struct Pool {
    Block* first;
    Block* current;
    char* next;
    char* end;
    Free* freeHead;
    size_t live;
    // The thread has ended: nothing is kept once the last object goes.
    bool dead;
    bool registered;
  };

  static char* storageOf(Block* b) { return reinterpret_cast<char*>(b) + kHeader; }

  static void takeBlock(Pool& pool) {
    Block* b = pool.current ? pool.current->next : pool.first;
    if (!b) {
      // Registered before the first block, so that the thread's end frees
      // them; a pool that cannot register keeps none between layouts.
      if (!pool.registered) registerCleaner(pool);
      b = static_cast<Block*>(::operator new(kBlockBytes));
      b->next = nullptr;
      if (pool.current) {
        pool.current->next = b;
      } else {
        pool.first = b;
      }
    }
    pool.current = b;
    pool.next = storageOf(b);
    pool.end = pool.next + kPerBlock * kStride;
  }

  // No object is alive: every block is free again. The first few are kept
  // (unless the thread has ended) and carved anew; the rest are freed.
  static void reset(Pool& pool) {
    size_t keep = pool.dead || !pool.registered ? 0 : kKeptBlocks;
    Block** link = &pool.first;
    for (size_t i = 0; *link && i < keep; ++i) link = &(*link)->next;
    for (Block* b = *link; b;) {
      Block* next = b->next;
      ::operator delete(b);
      b = next;
    }
    *link = nullptr;
    pool.freeHead = nullptr;
    pool.current = nullptr;
    pool.next = pool.end = nullptr;
  }

  static void clean(void* value) {
    Pool& pool = *static_cast<Pool*>(value);
    pool.dead = true;
    if (pool.live == 0) reset(pool);
  }

  static void registerCleaner(Pool& pool) {
    struct Key {
      pthread_key_t key;
      bool made;
      Key() : made(pthread_key_create(&key, &clean) == 0) {}
    };
    static const Key key;
    if (key.made && pthread_setspecific(key.key, &pool) == 0) pool.registered = true;
  }

  static thread_local Pool threadPool;
};

template <typename Object>
thread_local typename BlockPool<Object>::Pool BlockPool<Object>::threadPool{nullptr, nullptr, nullptr, nullptr,
                                                                            nullptr, 0,       false,   false};

}  // namespace zd
