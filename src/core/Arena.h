// Arena: the memory of one formatting task. Everything the op stream and
// the document tree are made of (ops, docs, levels, indents, break tags) is
// created with `arena.make<T>(...)` and lives, at a fixed address, until the
// arena is destroyed; nothing is freed one by one. The task that formats one
// input owns one arena, hands it to the op-stream builder, the translator and
// the document builder, and drops it with the task, so nothing outlives the
// task and nothing leaks into the next one.
//
// Layout states are not arena objects: they are small values whose shared
// parts are reference-counted, so the very many states the search discards
// are freed as it goes. States point at docs and tags of the arena and must
// not outlive it.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace zd {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  // Constructs a T in the arena; its destructor runs when the arena dies,
  // in the reverse order of construction.
  template <typename T, typename... Args>
  T* make(Args&&... args) {
    void* p = allocate(sizeof(T), alignof(T));
    T* t = new (p) T(std::forward<Args>(args)...);
    if constexpr (!std::is_trivially_destructible_v<T>) {
      destructors_.push_back({t, [](void* q) { static_cast<T*>(q)->~T(); }});
    }
    return t;
  }

  // Room for n objects of a trivially destructible T, left uninitialised;
  // it lives until the arena dies.
  template <typename T>
  T* allocateArray(size_t n) {
    static_assert(std::is_trivially_destructible_v<T>);
    return static_cast<T*>(allocate(n * sizeof(T), alignof(T)));
  }

  // Bytes handed out so far (for benchmarks and tests).
  size_t bytesAllocated() const { return bytesAllocated_; }

 private:
  struct Destructor {
    void* object;
    void (*destroy)(void*);
  };

  void* allocate(size_t size, size_t align);

  static constexpr size_t kBlockSize = 64 * 1024;

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* cursor_ = nullptr;
  std::byte* end_ = nullptr;
  // A deque: it grows to one entry per object without ever copying them.
  std::deque<Destructor> destructors_;
  size_t bytesAllocated_ = 0;
};

}  // namespace zd
