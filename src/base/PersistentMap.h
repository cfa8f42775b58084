// PersistentMap and PersistentSet: immutable sorted maps and sets keyed by
// objects with unique ids, in ascending id order. An update returns a new
// version that shares every untouched node with the old one (path copying in
// an AVL tree), so `set`, `erase` and `get` cost O(log n) and copying a
// version copies one pointer. The layout state keeps its decisions in them;
// the search makes very many versions and drops most, so nodes are
// reference-counted and freed with the last version that uses them.
//
// A slice (the entries whose ids lie in a closed interval) is cut out of a
// version, and put into another version that has no entries in its
// interval, in O(log n) by splitting and joining trees: the layout memo
// keeps the decisions of one level as such a slice and replays them so.
//
// The counts are not atomic: all versions made from one another belong to
// one thread (one formatting task). Keys are not owned; they must outlive
// every version that holds them (they live in the task's arena).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "base/HasUniqueId.h"
#include "base/NodePool.h"

namespace zd {

template <typename K, typename V>
class PersistentMap {
  struct Node;

  // An owning reference to a node; null for the empty tree.
  class Ref {
   public:
    Ref() = default;
    explicit Ref(Node* n) : p_(n) {}
    Ref(const Ref& o) : p_(o.p_) {
      if (p_) ++p_->refs;
    }
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    Ref& operator=(Ref o) noexcept {
      std::swap(p_, o.p_);
      return *this;
    }
    ~Ref() {
      if (p_ && --p_->refs == 0) {
        p_->~Node();
        NodePool<Node>::release(p_);
      }
    }
    Node* get() const { return p_; }
    Node* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

   private:
    Node* p_ = nullptr;
  };

  struct Node {
    uint32_t refs;
    int8_t height;
    UniqueId id;
    const K* key;
    V value;
    Ref left;
    Ref right;
  };

 public:
  PersistentMap() = default;

  bool isEmpty() const { return !root_; }

  // The value of key, or null.
  const V* get(const K* key) const {
    UniqueId id = key->id;
    for (Node* n = root_.get(); n;) {
      if (id < n->id) {
        n = n->left.get();
      } else if (n->id < id) {
        n = n->right.get();
      } else {
        return &n->value;
      }
    }
    return nullptr;
  }

  bool contains(const K* key) const { return get(key) != nullptr; }

  // A version with key mapped to value; this very version when key is
  // already mapped to an equal value.
  PersistentMap set(const K* key, V value) const {
    if (const V* old = get(key); old && *old == value) return *this;
    return PersistentMap(insert(root_, key->id, key, std::move(value)));
  }

  // A version without key; this very version when key is absent.
  PersistentMap erase(const K* key) const {
    if (!contains(key)) return *this;
    return PersistentMap(remove(root_, key->id));
  }

  // Whether some key's id lies in [lo, hi].
  bool hasKeysIn(UniqueId lo, UniqueId hi) const {
    for (Node* n = root_.get(); n;) {
      if (n->id < lo) {
        n = n->right.get();
      } else if (hi < n->id) {
        n = n->left.get();
      } else {
        return true;
      }
    }
    return false;
  }

  // The entries whose keys' ids lie in [lo, hi].
  PersistentMap slice(UniqueId lo, UniqueId hi) const {
    if (hi < lo) return PersistentMap();
    Ref fromLo = split(root_, lo).second;
    return PersistentMap(split(fromLo, hi + 1).first);
  }

  // This version with the entries of slice added, when no key of this
  // version lies in [lo, hi] and every key of slice does: the same entries
  // as setting them one by one.
  PersistentMap withSlice(const PersistentMap& slice, UniqueId lo) const {
    if (!slice.root_) return *this;
    if (!root_) return slice;
    auto [below, above] = split(root_, lo);
    return PersistentMap(concat(concat(std::move(below), slice.root_), std::move(above)));
  }

  // True when both versions share one tree (a cheap identity test).
  bool sameAs(const PersistentMap& other) const { return root_.get() == other.root_.get(); }

  // Calls f(key, value) in ascending id order.
  template <typename F>
  void forEach(F&& f) const {
    Node* stack[kMaxHeight];
    int top = 0;
    Node* n = root_.get();
    while (n || top > 0) {
      while (n) {
        stack[top++] = n;
        n = n->left.get();
      }
      n = stack[--top];
      f(n->key, n->value);
      n = n->right.get();
    }
  }

  // The height of the tree (for tests: an AVL tree of n nodes is less than
  // 1.45 log2(n + 2) high).
  int height() const { return height(root_); }

  int size() const {
    int count = 0;
    forEach([&count](const K*, const V&) { ++count; });
    return count;
  }

  // Content equality: the same keys with equal values.
  friend bool operator==(const PersistentMap& a, const PersistentMap& b) {
    if (a.sameAs(b)) return true;
    Cursor x(a.root_.get()), y(b.root_.get());
    for (;;) {
      Node* m = x.next();
      Node* n = y.next();
      if (!m || !n) return m == n;
      if (m->id != n->id || !(m->value == n->value)) return false;
    }
  }

 private:
  // An AVL tree of n nodes is less than 1.45 log2(n + 2) high.
  static constexpr int kMaxHeight = 96;

  explicit PersistentMap(Ref root) : root_(std::move(root)) {}

  class Cursor {
   public:
    explicit Cursor(Node* root) : n_(root) {}
    Node* next() {
      while (n_) {
        stack_[top_++] = n_;
        n_ = n_->left.get();
      }
      if (top_ == 0) return nullptr;
      Node* r = stack_[--top_];
      n_ = r->right.get();
      return r;
    }

   private:
    Node* stack_[kMaxHeight];
    int top_ = 0;
    Node* n_;
  };

  static int height(const Ref& t) { return t ? t->height : 0; }

  static Ref make(UniqueId id, const K* key, V value, Ref left, Ref right) {
    int8_t h = static_cast<int8_t>(1 + std::max(height(left), height(right)));
    void* p = NodePool<Node>::allocate();
    return Ref(new (p) Node{1, h, id, key, std::move(value), std::move(left), std::move(right)});
  }

  // A node over subtrees whose heights differ by at most 2, rebalanced.
  static Ref balance(UniqueId id, const K* key, V value, Ref left, Ref right) {
    int hl = height(left), hr = height(right);
    if (hl > hr + 1) {
      Node* l = left.get();
      if (height(l->left) >= height(l->right)) {
        return make(l->id, l->key, l->value, l->left, make(id, key, std::move(value), l->right, std::move(right)));
      }
      Node* lr = l->right.get();
      return make(lr->id, lr->key, lr->value, make(l->id, l->key, l->value, l->left, lr->left),
                  make(id, key, std::move(value), lr->right, std::move(right)));
    }
    if (hr > hl + 1) {
      Node* r = right.get();
      if (height(r->right) >= height(r->left)) {
        return make(r->id, r->key, r->value, make(id, key, std::move(value), std::move(left), r->left), r->right);
      }
      Node* rl = r->left.get();
      return make(rl->id, rl->key, rl->value, make(id, key, std::move(value), std::move(left), rl->left),
                  make(r->id, r->key, r->value, rl->right, r->right));
    }
    return make(id, key, std::move(value), std::move(left), std::move(right));
  }

  static Ref insert(const Ref& t, UniqueId id, const K* key, V value) {
    if (!t) return make(id, key, std::move(value), Ref(), Ref());
    if (id < t->id) return balance(t->id, t->key, t->value, insert(t->left, id, key, std::move(value)), t->right);
    if (t->id < id) return balance(t->id, t->key, t->value, t->left, insert(t->right, id, key, std::move(value)));
    return make(id, key, std::move(value), t->left, t->right);
  }

  static Ref removeMin(const Ref& t) {
    if (!t->left) return t->right;
    return balance(t->id, t->key, t->value, removeMin(t->left), t->right);
  }

  static Ref remove(const Ref& t, UniqueId id) {
    if (id < t->id) return balance(t->id, t->key, t->value, remove(t->left, id), t->right);
    if (t->id < id) return balance(t->id, t->key, t->value, t->left, remove(t->right, id));
    if (!t->left) return t->right;
    if (!t->right) return t->left;
    Node* m = t->right.get();
    while (m->left) m = m->left.get();
    return balance(m->id, m->key, m->value, t->left, removeMin(t->right));
  }

  // The tree of l, the node (id, key, value) and r, where every id of l is
  // below id and every id of r above it.
  static Ref join(Ref l, UniqueId id, const K* key, V value, Ref r) {
    if (!l) return insert(r, id, key, std::move(value));
    if (!r) return insert(l, id, key, std::move(value));
    int hl = l->height, hr = r->height;
    if (hl > hr + 1) {
      return balance(l->id, l->key, l->value, l->left, join(l->right, id, key, std::move(value), std::move(r)));
    }
    if (hr > hl + 1) {
      return balance(r->id, r->key, r->value, join(std::move(l), id, key, std::move(value), r->left), r->right);
    }
    return make(id, key, std::move(value), std::move(l), std::move(r));
  }

  // The tree of l followed by r, every id of l below every id of r.
  static Ref concat(Ref l, Ref r) {
    if (!l) return r;
    if (!r) return l;
    Node* m = r.get();
    while (m->left) m = m->left.get();
    return join(std::move(l), m->id, m->key, m->value, removeMin(r));
  }

  // The entries of t with ids below id, and those from id up.
  static std::pair<Ref, Ref> split(const Ref& t, UniqueId id) {
    if (!t) return {Ref(), Ref()};
    if (id <= t->id) {
      auto [below, above] = split(t->left, id);
      return {std::move(below), join(std::move(above), t->id, t->key, t->value, t->right)};
    }
    auto [below, above] = split(t->right, id);
    return {join(t->left, t->id, t->key, t->value, std::move(below)), std::move(above)};
  }

  Ref root_;
};

template <typename K>
class PersistentSet {
  struct Unit {
    friend bool operator==(Unit, Unit) { return true; }
  };

 public:
  PersistentSet() = default;

  bool isEmpty() const { return map_.isEmpty(); }
  bool member(const K* key) const { return map_.contains(key); }
  // This very version when key is already a member.
  PersistentSet insert(const K* key) const { return PersistentSet(map_.set(key, Unit{})); }
  // This very version when key is not a member.
  PersistentSet erase(const K* key) const { return PersistentSet(map_.erase(key)); }
  bool sameAs(const PersistentSet& other) const { return map_.sameAs(other.map_); }
  int size() const { return map_.size(); }

  // Calls f(key) in ascending id order.
  template <typename F>
  void forEach(F&& f) const {
    map_.forEach([&f](const K* key, const Unit&) { f(key); });
  }

  friend bool operator==(const PersistentSet& a, const PersistentSet& b) { return a.map_ == b.map_; }

 private:
  explicit PersistentSet(PersistentMap<K, Unit> map) : map_(std::move(map)) {}
  PersistentMap<K, Unit> map_;
};

}  // namespace zd
