// NodePool: a per-thread free list of blocks of one size, for objects that
// are made and dropped at a high rate (the nodes of the layout state's
// persistent maps, the paths of a tree scan). PoolAllocator hands single
// objects out of it to the standard library's allocate_shared.
#pragma once

#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>

namespace zd {

namespace node_pool_detail {

// The free lists of one thread, linked so that releaseNodePools finds
// those of every node type.
struct Link {
  void (*empty)(Link*) noexcept;
  Link* next;
};

inline thread_local Link* threadLists = nullptr;

}  // namespace node_pool_detail

// Frees the nodes the calling thread's pools keep: a benchmark that counts
// one task's heap calls it first, so that the nodes the task's layouts
// take from a pool count as they would on a worker's first task.
inline void releaseNodePools() noexcept {
  for (node_pool_detail::Link* link = node_pool_detail::threadLists; link; link = link->next) link->empty(link);
}

// A per-thread free list for objects of type Node. It keeps at most kMaxFree
// nodes and gives them back when the thread ends (the main thread's stay
// until the process ends); a node released after that is freed at once.
template <typename Node>
class NodePool {
 public:
  static void* allocate() {
    List& list = freeList;
    if (list.head) {
      Free* n = list.head;
      list.head = n->next;
      --list.count;
      return n;
    }
    return ::operator new(sizeof(Node));
  }

  // The nodes the calling thread's pool keeps.
  static size_t kept() { return freeList.count; }

  static void release(void* p) {
    List& list = freeList;
    if (list.dead || list.count >= kMaxFree || !(list.registered || registerCleaner(list))) {
      ::operator delete(p);
      return;
    }
    auto* n = static_cast<Free*>(p);
    n->next = list.head;
    list.head = n;
    ++list.count;
  }

 private:
  static_assert(sizeof(Node) >= sizeof(void*));
  // About 16 KB of blocks, and at least 8. The search frees and takes nodes
  // a few at a time, which a short list serves as well as a long one; a long
  // list only kept what a layout had dropped, of its one type, through the
  // rest of the task and into the next one: with a megabyte per type, the
  // tasks of java.base held 0.9 bytes per input byte more at their peaks
  // (as a worker's first tasks) than with no pools at all, MethodHandleImpl.java
  // 1.9. The instructions are the same either way.
  static constexpr size_t kMaxFree = std::max<size_t>(8, (size_t{1} << 14) / sizeof(Node));

  struct Free {
    Free* next;
  };
  // Trivially destructible, so it stays usable while the thread ends. The
  // link comes first, so that a pointer to it is one to the list.
  struct List {
    node_pool_detail::Link link;
    Free* head;
    size_t count;
    bool dead;
    bool registered;
  };

  static_assert(std::is_standard_layout_v<List>);

  static void empty(List& list) noexcept {
    while (list.head) {
      Free* next = list.head->next;
      ::operator delete(list.head);
      list.head = next;
    }
    list.count = 0;
  }

  static void emptyLinked(node_pool_detail::Link* link) noexcept { empty(*reinterpret_cast<List*>(link)); }

  // Frees a thread's list when the thread ends. It is a thread-specific
  // value rather than a thread_local object with a destructor: registering
  // such a destructor needs memory, and the C library ends the process when
  // it finds none, which a task that merely ran out of memory must not do.
  static void clean(void* value) {
    List& list = *static_cast<List*>(value);
    empty(list);
    list.dead = true;
  }

  // False when the list cannot be cleaned up with its thread: it then keeps
  // nothing.
  static bool registerCleaner(List& list) {
    struct Key {
      pthread_key_t key;
      bool made;
      Key() : made(pthread_key_create(&key, &clean) == 0) {}
    };
    static const Key key;
    if (!key.made || pthread_setspecific(key.key, &list) != 0) return false;
    list.registered = true;
    list.link = {&emptyLinked, node_pool_detail::threadLists};
    node_pool_detail::threadLists = &list.link;
    return true;
  }

  static thread_local List freeList;
};

template <typename Node>
thread_local typename NodePool<Node>::List NodePool<Node>::freeList{{nullptr, nullptr}, nullptr, 0, false, false};

// An allocator of single objects from the pool of their type; arrays come
// from the global heap.
template <typename T>
struct PoolAllocator {
  using value_type = T;

  PoolAllocator() = default;
  template <typename U>
  PoolAllocator(const PoolAllocator<U>&) {}

  T* allocate(size_t n) {
    if (n == 1) return static_cast<T*>(NodePool<T>::allocate());
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) {
    if (n == 1) {
      NodePool<T>::release(p);
    } else {
      ::operator delete(p);
    }
  }

  template <typename U>
  friend bool operator==(const PoolAllocator&, const PoolAllocator<U>&) {
    return true;
  }
};

}  // namespace zd
