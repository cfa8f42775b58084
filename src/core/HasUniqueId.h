// HasUniqueId: the base of docs, open ops, break tags and observer nodes.
// Ids come from one process-wide atomic counter (the only state formatting
// tasks share); they are never reused and give the layout state's persistent
// maps their key order. Ids are 64-bit, so the counter cannot wrap.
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
  virtual ~HasUniqueId() = default;

  const UniqueId id;

  UniqueId getId() const { return id; }

  // The counter is incremented and the new value handed out: the first id is 1.
  static UniqueId nextId() { return idCounter().fetch_add(1, std::memory_order_relaxed) + 1; }

 private:
  static std::atomic<UniqueId>& idCounter() {
    static std::atomic<UniqueId> counter{0};
    return counter;
  }
};

// The key order of the layout state's sets and maps: ascending id.
struct ByUniqueId {
  bool operator()(const HasUniqueId* a, const HasUniqueId* b) const { return a->id < b->id; }
};

}  // namespace zd
