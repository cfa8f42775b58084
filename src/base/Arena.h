// BumpArena and Arena: memory that lives as long as one parse or one
// formatting task and is dropped whole, never freed value by value.
//
// BumpArena is the bump allocator: chunks that grow geometrically, so a
// parse makes few allocations, and no destructor ever runs, so only trivially
// destructible values may live in it. The parser keeps every node, list and
// name of one parse in one. An arena that is told how many bytes it is
// likely to hand out takes chunks of a step sized from that many, as it
// fills them (see BumpArena(size_t)).
//
// Arena is the memory of one formatting task, built on a BumpArena. Everything
// the op stream and the document tree are made of (ops, docs, levels,
// indents, break tags) is created with `arena.make<T>(...)` and lives, at a
// fixed address, until the arena is destroyed; values with destructors are
// listed and destroyed with it, in the reverse order of construction; those
// made as caches (`arena.makeCache<T>()`, the layout search's memos) can be
// emptied earlier, when nothing reads them any more. The
// task that formats one input owns one arena, hands it to the op-stream
// builder, the translator and the document builder, and drops it with the
// task, so nothing outlives the task and nothing leaks into the next one.
//
// Layout states are not arena objects: they are small values whose shared
// parts are reference-counted, so the very many states the search discards
// are freed as it goes. States point at docs and tags of the arena and must
// not outlive it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/ArenaChunks.h"
#include "base/Text.h"

namespace zd {

class BumpArena {
 public:
  BumpArena() = default;
  // An arena expected to hand out about `expectedBytes`. It takes chunks of
  // an eighth of the expectation as it fills them, smaller ones near its
  // end, and past it quarters of that step at first, then chunks that grow
  // (chunkForExpectation, chunkPastExpectation). The doubling from 64 KB
  // that an arena without an expectation makes leaves its last chunk up to
  // half unused, and for a task of 2 to 4 MB that tail had been a third of
  // the task's peak heap.
  explicit BumpArena(size_t expectedBytes)
      : expected_(expectedBytes),
        step_(std::clamp(roundUpToStep(expectedBytes / 8), kFirstChunk, kMaxChunk)),
        nextChunk_(step_) {}
  BumpArena(const BumpArena&) = delete;
  BumpArena& operator=(const BumpArena&) = delete;
  ~BumpArena() {
    for (ArenaChunks::Chunk chunk : chunks_) ArenaChunks::give(chunk);
  }

  void* allocate(size_t size, size_t align) {
    uintptr_t p = (reinterpret_cast<uintptr_t>(next_) + align - 1) & ~(uintptr_t(align) - 1);
    if (p + size > reinterpret_cast<uintptr_t>(end_)) return allocateSlow(size, align);
    next_ = reinterpret_cast<char*>(p + size);
    return reinterpret_cast<void*>(p);
  }

  template <class T, class... Args>
  T* make(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>, "arena values are never destroyed");
    return new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  // An uninitialised array of n values.
  template <class T>
  T* allocateArray(size_t n) {
    static_assert(std::is_trivially_destructible_v<T>, "arena values are never destroyed");
    if (n == 0) return nullptr;
    return static_cast<T*>(allocate(sizeof(T) * n, alignof(T)));
  }

  // A copy of the text that lives as long as the arena.
  StringView copy(StringView text) {
    if (text.empty()) return StringView();
    auto* p = allocateArray<char16_t>(text.size());
    std::memcpy(p, text.data(), text.size() * sizeof(char16_t));
    return StringView(p, text.size());
  }

  // Bytes of the chunks taken from the system so far.
  size_t bytesAllocated() const { return total_; }

 private:
  // Out of line: allocate() is inlined into every maker of values, and a
  // larger inlined body had changed how the compiler inlined its callers.
  [[gnu::noinline]] void* allocateSlow(size_t size, size_t align);

  // Chunks grow no larger than this: the last chunk is in part unused, and
  // an arena's last chunks of 8 MB had made a quarter of the peak heap of a
  // large file (Pattern.java of the JDK: 30.9 MB -> 23.6 MB). Chunks of
  // this size are backed by huge pages and kept for the thread's next
  // arenas (ArenaChunks.h).
  static constexpr size_t kMaxChunk = ArenaChunks::kHugeChunk;
  // The first chunk without an expectation, and the unit of larger chunk
  // sizes.
  static constexpr size_t kFirstChunk = size_t{64} << 10;

  // Below kFirstChunk, the unit of sizes is smaller: a small file's
  // arenas, which take a few kilobytes, had each taken 64 KB.
  static constexpr size_t kSmallStep = size_t{16} << 10;

  static constexpr size_t roundUpToStep(size_t bytes) {
    const size_t step = bytes < kFirstChunk ? kSmallStep : kFirstChunk;
    return (bytes + step - 1) / step * step;
  }

  // The chunk for what is left of the expectation: a step while more than
  // two are left, then half of the rest, and never less than a quarter
  // step unless the rest is less. Taken whole from the start, the
  // expectation had been a large part of a task's peak heap: a task arena
  // holds less than half of what it ends with while the translation's
  // other memory is alive, and expectations miss by a third either way
  // (ML_KEM.java of the JDK: one huge chunk of 2 MB, 0.78 MB of it used at
  // the end of the translation and 1.54 MB at the end). The smaller chunks
  // near the end leave less unused where the arena stops short of it.
  size_t chunkForExpectation() const {
    const size_t rest = expected_ - total_;
    return std::min(roundUpToStep(rest), std::clamp(roundUpToStep(rest / 2), quarterStep(), step_));
  }
  // The chunk past the expectation: quarter steps for the first step past
  // it, steps until it has taken twice the expectation, then a step more
  // than it has taken past it, so that what it takes past it doubles with
  // each chunk. A task that ends a little past its expectation had taken a
  // whole step for it and left most of it unused: the last chunk's unused
  // tail had been a tenth of the task arena's chunks in the files of 64 KB
  // and more of java.base. Files dense with tokens and comments end up to
  // twice past theirs, and doubling from the first step past it had left a
  // last chunk as large as all past it nearly unused
  // (java.desktop/sun/awt/X11/XKeySymConstants.java of the JDK: 870 KB of
  // a chunk of 896 KB, a fifth of the task's peak heap).
  size_t chunkPastExpectation() const {
    const size_t past = total_ - expected_;
    if (past < step_) return quarterStep();
    if (past < expected_) return step_;
    return std::min(roundUpToStep(past + step_), kMaxChunk);
  }
  // The smallest chunk of an arena with an expectation, unless less is left of it.
  size_t quarterStep() const { return roundUpToStep(step_ / 4); }

  std::vector<ArenaChunks::Chunk> chunks_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  size_t expected_ = 0;
  size_t step_ = kFirstChunk;
  size_t nextChunk_ = kFirstChunk;
  size_t total_ = 0;
};

// A type whose destructor has nothing to do although it is not trivial
// (it is virtual, as its bases') says so with a member type
// `ArenaSkipsDestructor`; the arena then lists no destructor for it. Such a
// type must own nothing: whatever it refers to lives in the arena too.
template <typename T>
concept SkipsArenaDestructor = requires {
  typename T::ArenaSkipsDestructor;
};

class Arena {
 public:
  Arena() = default;
  // An arena expected to hand out about `expectedBytes` (BumpArena(size_t)).
  explicit Arena(size_t expectedBytes) : memory_(expectedBytes) {}
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() {
    for (auto it = destructors_.rbegin(); it != destructors_.rend(); ++it) it->end(it->object, false);
  }

  // Constructs a T in the arena; its destructor runs when the arena dies,
  // in the reverse order of construction (unless T has nothing to destroy).
  template <typename T, typename... Args>
  T* make(Args&&... args) {
    void* p = memory_.allocate(sizeof(T), alignof(T));
    bytesAllocated_ += sizeof(T);
    T* t = new (p) T(std::forward<Args>(args)...);
    if constexpr (!std::is_trivially_destructible_v<T> && !SkipsArenaDestructor<T>) {
      destructors_.push_back({t, [](void* q, bool reset) {
                                if (!reset) static_cast<T*>(q)->~T();
                              }});
    }
    return t;
  }

  // Constructs a T like make, as a cache that resetCaches empties: what
  // only one stage of a task reads, and that holds heap memory of its own
  // (tables, reference-counted values), gives that memory back when the
  // stage ends rather than with the arena. The arena destroys it as any
  // other value.
  template <typename T>
  T* makeCache() {
    static_assert(!std::is_trivially_destructible_v<T>, "a cache holds memory of its own");
    T* t = new (memory_.allocate(sizeof(T), alignof(T))) T();
    bytesAllocated_ += sizeof(T);
    destructors_.push_back({t, [](void* q, bool reset) {
                              std::destroy_at(static_cast<T*>(q));
                              if (reset) std::construct_at(static_cast<T*>(q));
                            }});
    return t;
  }

  // Makes every cache made so far (makeCache) anew, empty, where it stands.
  void resetCaches() {
    for (Destructor& d : destructors_) d.end(d.object, true);
  }

  // Room for n objects of a trivially destructible T, left uninitialised;
  // it lives until the arena dies.
  template <typename T>
  T* allocateArray(size_t n) {
    bytesAllocated_ += n * sizeof(T);
    return memory_.allocateArray<T>(n);
  }

  // Bytes handed out so far (for benchmarks and tests).
  size_t bytesAllocated() const { return bytesAllocated_; }

 private:
  // What ends an object: with reset false, its destruction; with reset
  // true (resetCaches), nothing but for a cache, which is made anew.
  struct Destructor {
    void* object;
    void (*end)(void* object, bool reset);
  };

  BumpArena memory_;
  // A deque: it grows to one entry per object without ever copying them.
  std::deque<Destructor> destructors_;
  size_t bytesAllocated_ = 0;
};

}  // namespace zd
