// HasUniqueId: the base of docs, open ops, break tags and observer nodes.
// Ids come from one process-wide atomic counter (the only state formatting
// tasks share); they are never reused and give the layout state's persistent
// maps their key order. Ids are 64-bit, so the counter cannot wrap.
//
// A formatting task takes millions of ids, and twenty tasks run at once: a
// thread takes them from the counter in blocks and hands them out one by
// one, so that the threads do not fight over the counter. Within a thread
// ids still ascend in the order of construction, which is all the maps'
// order needs; ids of different threads are distinct.
#pragma once

#include <atomic>
#include <cstdint>

namespace zd {

using UniqueId = int64_t;

class HasUniqueId {
 public:
  HasUniqueId() : id(nextId()) {}
  HasUniqueId(const HasUniqueId&) = delete;
  HasUniqueId& operator=(const HasUniqueId&) = delete;

  const UniqueId id;

  UniqueId getId() const { return id; }

  // The next id of this thread's block; a new block when it is used up.
  // The first id is 1.
  static UniqueId nextId() {
    thread_local UniqueId next = 0;
    thread_local UniqueId end = 0;
    if (next == end) {
      next = idCounter().fetch_add(kBlock, std::memory_order_relaxed) + 1;
      end = next + kBlock;
    }
    return next++;
  }

  // Ids a thread takes from the counter at once.
  static constexpr UniqueId kBlock = 4096;

 private:
  static std::atomic<UniqueId>& idCounter() {
    static std::atomic<UniqueId> counter{0};
    return counter;
  }

 protected:
  // Never deleted through this type; a value that holds nothing else needs
  // no destructor at all (the arena skips those).
  ~HasUniqueId() = default;
};

// The key order of the layout state's sets and maps: ascending id.
struct ByUniqueId {
  bool operator()(const HasUniqueId* a, const HasUniqueId* b) const { return a->id < b->id; }
};

}  // namespace zd
