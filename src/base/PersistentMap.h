// PersistentMap and PersistentSet: immutable sorted maps and sets keyed by
// objects with unique ids, in ascending id order. An update returns a new
// version that shares almost everything with the old one, so `set`, `erase`
// and `get` cost O(log n) and copying a version copies a pointer and a
// count. The layout state keeps its decisions in them; the search makes very
// many versions and drops most, so the parts of a version are
// reference-counted and freed with the last version that uses them.
//
// A version is a head and a count: the head holds a small buffer of the
// entries set most recently, in the order they were set, and an AVL tree of
// the others, shared by path copying; the version sees the first `count`
// buffered entries. Versions made one from another by setting new keys (as
// the search does, laying docs out one after another) share one head: a new
// key set on the version that sees the whole buffer is written in place
// behind it, which the older versions, seeing fewer, never notice. A new key
// set on an older version goes into a copy of the buffer. A full buffer is
// sorted and merged into the tree at once, which creates only the tree nodes
// on the paths to the places where its keys go (the keys the search sets one
// after another lie close together, so these paths are few) instead of a
// path per key. Keys already in the tree are updated there.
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
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "base/HasUniqueId.h"
#include "base/NodePool.h"

namespace zd {

template <typename K, typename V>
class PersistentMap {
  struct Node;
  struct Head;

  // An owning reference to a counted T (a tree node or a head) of the
  // pool of its type; null for none.
  template <typename T>
  class Counted {
   public:
    Counted() = default;
    explicit Counted(T* p) : p_(p) {}
    Counted(const Counted& o) : p_(o.p_) {
      if (p_) ++p_->refs;
    }
    Counted(Counted&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    // Direct, without the temporary of copy-and-swap: states are moved
    // very often, four of these each time.
    Counted& operator=(Counted&& o) noexcept {
      T* old = p_;
      p_ = o.p_;
      o.p_ = nullptr;
      drop(old);
      return *this;
    }
    Counted& operator=(const Counted& o) noexcept {
      if (o.p_) ++o.p_->refs;
      T* old = p_;
      p_ = o.p_;
      drop(old);
      return *this;
    }
    ~Counted() { drop(p_); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

   private:
    static void drop(T* p) {
      if (p && --p->refs == 0) {
        p->~T();
        NodePool<T>::release(p);
      }
    }

    T* p_ = nullptr;
  };
  using Ref = Counted<Node>;

  // The value comes right after the height, so that a value of a byte or
  // two (a level's state, a set's unit) fills the padding before the id:
  // such a node takes 40 bytes instead of 48, and the one-line levels and
  // taken tags of a file's layout are many.
  struct Node {
    uint32_t refs;
    int8_t height;
    V value;
    UniqueId id;
    const K* key;
    Ref left;
    Ref right;
  };
  static_assert(sizeof(V) > 2 || sizeof(Node) == 40);

  struct Entry {
    UniqueId id;
    const K* key;
    V value;
  };

  // How many entries a head buffers before they go into the tree: a longer
  // buffer makes fewer merges but longer copies when a version that does not
  // see the whole buffer is updated.
  static constexpr uint32_t kBuffered = 32;

  // The buffer of the versions that share it: `used` entries with distinct
  // keys, in the order they were set, none of whose keys is in the tree. A
  // version sees a prefix of them.
  struct Head {
    uint32_t refs = 1;
    uint32_t used = 0;
    Ref tree;
    // The largest id in the tree: keys above it need no search there.
    UniqueId treeMax = 0;
    alignas(Entry) unsigned char storage[kBuffered * sizeof(Entry)];

    explicit Head(Ref t) : tree(std::move(t)) {
      if (tree) treeMax = maxId(tree);
    }
    Head(const Head&) = delete;
    ~Head() { std::destroy_n(entries(), used); }
    Entry* entries() { return std::launder(reinterpret_cast<Entry*>(storage)); }
    const Entry* entries() const { return std::launder(reinterpret_cast<const Entry*>(storage)); }
    bool mayHold(UniqueId id) const { return tree && id <= treeMax; }

    void push(Entry e) {
      UniqueId id = e.id;
      new (&entries()[used]) Entry(std::move(e));
      lowest[used] = used == 0 ? id : std::min(lowest[used - 1], id);
      highest[used] = used == 0 ? id : std::max(highest[used - 1], id);
      ++used;
    }
    // The index of id among the first n entries, or n.
    uint32_t indexOf(uint32_t n, UniqueId id) const {
      // Most keys asked for lie outside the ids of the few set last.
      if (n == 0 || id < lowest[n - 1] || highest[n - 1] < id) return n;
      // Searched from the last: the search mostly asks for what it has just set.
      const Entry* e = entries();
      for (uint32_t i = n; i-- > 0;) {
        if (e[i].id == id) return i;
      }
      return n;
    }

    // The lowest and the highest id among the first i + 1 entries: fixed
    // once written, like the entries.
    UniqueId lowest[kBuffered];
    UniqueId highest[kBuffered];
  };
  using HeadRef = Counted<Head>;

 public:
  PersistentMap() = default;
  PersistentMap(const PersistentMap&) = default;
  PersistentMap& operator=(const PersistentMap&) = default;
  // A version moved from is empty.
  PersistentMap(PersistentMap&& o) noexcept : head_(std::move(o.head_)), count_(std::exchange(o.count_, 0)) {}
  PersistentMap& operator=(PersistentMap&& o) noexcept {
    head_ = std::move(o.head_);
    count_ = std::exchange(o.count_, 0);
    return *this;
  }

  bool isEmpty() const { return !head_; }

  // The value of key, or null.
  const V* get(const K* key) const {
    if (!head_) return nullptr;
    UniqueId id = key->id;
    const Entry* e = entries();
    uint32_t i = head_->indexOf(count_, id);
    if (i < count_) return &e[i].value;
    if (!head_->mayHold(id)) return nullptr;
    const Node* n = find(head_->tree, id);
    return n ? &n->value : nullptr;
  }

  bool contains(const K* key) const { return get(key) != nullptr; }

  // A version with key mapped to value; this very version when key is
  // already mapped to an equal value.
  PersistentMap set(const K* key, V value) const {
    UniqueId id = key->id;
    if (!head_) {
      HeadRef h = newHead(Ref(), nullptr, 0);
      h->push(Entry{id, key, std::move(value)});
      return PersistentMap(std::move(h), 1);
    }
    Head* head = head_.get();
    const Entry* e = head->entries();
    uint32_t i = head_->indexOf(count_, id);
    if (i < count_) {
      if (e[i].value == value) return *this;
      HeadRef h = newHead(head->tree, e, i);
      h->push(Entry{id, key, std::move(value)});
      copyInto(*h, e + i + 1, count_ - i - 1);
      return PersistentMap(std::move(h), count_);
    }
    if (head->mayHold(id)) {
      if (const Node* n = find(head->tree, id)) {
        if (n->value == value) return *this;
        HeadRef h = newHead(insert(head->tree, id, key, std::move(value)), e, count_);
        return PersistentMap(std::move(h), count_);
      }
    }
    if (count_ < kBuffered) {
      if (count_ == head->used) {
        // The version that sees the whole buffer: the entry goes in place
        // behind it, unseen by the versions before.
        head->push(Entry{id, key, std::move(value)});
        return PersistentMap(head_, count_ + 1);
      }
      HeadRef h = newHead(head->tree, e, count_);
      h->push(Entry{id, key, std::move(value)});
      return PersistentMap(std::move(h), count_ + 1);
    }
    // The buffer is full: it goes into the tree with the new entry.
    Entry entry{id, key, std::move(value)};
    Sorted merged(e, count_, &entry);
    return fromTree(withRun(head->tree, merged.begin(), merged.size()));
  }

  // A version without key; this very version when key is absent.
  PersistentMap erase(const K* key) const {
    if (!head_) return *this;
    UniqueId id = key->id;
    const Entry* e = entries();
    uint32_t i = head_->indexOf(count_, id);
    if (i < count_) {
      if (count_ == 1 && !head_->tree) return PersistentMap();
      HeadRef h = newHead(head_->tree, e, i);
      copyInto(*h, e + i + 1, count_ - i - 1);
      return PersistentMap(std::move(h), count_ - 1);
    }
    if (!head_->mayHold(id) || !find(head_->tree, id)) return *this;
    Ref tree = remove(head_->tree, id);
    if (!tree && count_ == 0) return PersistentMap();
    return PersistentMap(newHead(std::move(tree), e, count_), count_);
  }

  // Whether some key's id lies in [lo, hi].
  bool hasKeysIn(UniqueId lo, UniqueId hi) const {
    if (!head_) return false;
    const Entry* e = entries();
    for (uint32_t i = 0; i < count_; ++i) {
      if (lo <= e[i].id && e[i].id <= hi) return true;
    }
    return treeHasKeysIn(head_->tree, lo, hi);
  }

  // The entries whose keys' ids lie in [lo, hi].
  PersistentMap slice(UniqueId lo, UniqueId hi) const {
    if (hi < lo || !head_) return PersistentMap();
    Ref fromLo = split(wholeTree(), lo).second;
    return fromTree(split(fromLo, hi + 1).first);
  }

  // This version with the entries of slice added, when no key of this
  // version lies in [lo, hi] and every key of slice does: the same entries
  // as setting them one by one.
  PersistentMap withSlice(const PersistentMap& slice, UniqueId lo) const {
    if (!slice.head_) return *this;
    if (!head_) return slice;
    auto [below, above] = split(wholeTree(), lo);
    return fromTree(concat(concat(std::move(below), slice.wholeTree()), std::move(above)));
  }

  // True when both versions are one (a cheap identity test).
  bool sameAs(const PersistentMap& other) const { return head_.get() == other.head_.get() && count_ == other.count_; }

  // Calls f(key, value) in ascending id order.
  template <typename F>
  void forEach(F&& f) const {
    Cursor c(*this);
    while (const Item item = c.next()) f(item.key, *item.value);
  }

  // The height of the tree of the entries that are not buffered (for tests:
  // an AVL tree of n nodes is less than 1.45 log2(n + 2) high).
  int height() const { return head_ ? height(head_->tree) : 0; }

  int size() const {
    int count = 0;
    forEach([&count](const K*, const V&) { ++count; });
    return count;
  }

  // Content equality: the same keys with equal values.
  friend bool operator==(const PersistentMap& a, const PersistentMap& b) {
    if (a.sameAs(b)) return true;
    Cursor x(a), y(b);
    for (;;) {
      Item m = x.next();
      Item n = y.next();
      if (!m || !n) return !m && !n;
      if (m.id != n.id || !(*m.value == *n.value)) return false;
    }
  }

 private:
  // An AVL tree of n nodes is less than 1.45 log2(n + 2) high.
  static constexpr int kMaxHeight = 96;

  PersistentMap(HeadRef head, uint32_t count) : head_(std::move(head)), count_(count) {}

  const Entry* entries() const { return head_->entries(); }

  // The buffered entries (and one more, when given) ascending by id, as
  // pointers: sorting moves no entry.
  class Sorted {
   public:
    Sorted(const Entry* e, uint32_t n, const Entry* extra = nullptr) {
      for (uint32_t i = 0; i < n; ++i) add(&e[i]);
      if (extra) add(extra);
    }
    const Entry* const* begin() const { return items_; }
    size_t size() const { return n_; }

   private:
    // The search sets keys in a few ascending runs: insertion from the back
    // barely moves anything then.
    void add(const Entry* e) {
      uint32_t j = n_++;
      for (; j > 0 && e->id < items_[j - 1]->id; --j) items_[j] = items_[j - 1];
      items_[j] = e;
    }

    const Entry* items_[kBuffered + 1];
    uint32_t n_ = 0;
  };

  // t with the m entries from e added (as insertRun). Keys set left to right
  // mostly lie above the tree's, often after a few that fall into its gaps:
  // those go in by insertRun, and the rest is built apart and joins the tree
  // on the right, along one path. Through insertRun they would have been
  // built at the foot of the tree's right spine and joined again at every
  // node above it, a few hundred instructions per entry.
  static Ref withRun(const Ref& t, const Entry* const* e, size_t m) {
    if (m == 0) return t;
    size_t inside = 0;
    if (t) {
      UniqueId max = maxId(t);
      inside = static_cast<size_t>(std::partition_point(e, e + m, [max](const Entry* x) { return x->id <= max; }) - e);
    }
    Ref lower = insertRunInside(t, e, inside);
    if (inside == m) return lower;
    const Entry* first = e[inside];
    return join(std::move(lower), first->id, first->key, first->value, build(e + inside + 1, m - inside - 1));
  }

  // insertRun for m entries that lie below t's largest id. When they all
  // fall into one gap between two of its keys (the search sets a level's
  // breaks one after another), they are built apart and the tree is split
  // at the gap and joined around them: a few paths of nodes, where
  // insertRun would join the run again at every node above the gap.
  static Ref insertRunInside(const Ref& t, const Entry* const* e, size_t m) {
    if (m < 2 || e[m - 1]->id > successor(t, e[0]->id)) return insertRun(t, e, m);
    auto [below, above] = split(t, e[0]->id);
    Ref run = join(std::move(below), e[0]->id, e[0]->key, e[0]->value, build(e + 1, m - 1));
    return concat(std::move(run), std::move(above));
  }

  // The least id of t above id; t has one.
  static UniqueId successor(const Ref& t, UniqueId id) {
    UniqueId best = 0;
    for (const Node* n = t.get(); n;) {
      if (id < n->id) {
        best = n->id;
        n = n->left.get();
      } else {
        n = n->right.get();
      }
    }
    return best;
  }

  static UniqueId maxId(const Ref& t) {
    const Node* n = t.get();
    while (n->right) n = n->right.get();
    return n->id;
  }

  // A head over tree buffering copies of the n entries from `from`.
  static HeadRef newHead(Ref tree, const Entry* from, uint32_t n) {
    HeadRef h(new (NodePool<Head>::allocate()) Head(std::move(tree)));
    copyInto(*h, from, n);
    return h;
  }

  static void copyInto(Head& h, const Entry* from, uint32_t n) {
    for (uint32_t j = 0; j < n; ++j) h.push(Entry(from[j]));
  }

  static PersistentMap fromTree(Ref tree) {
    if (!tree) return PersistentMap();
    return PersistentMap(newHead(std::move(tree), nullptr, 0), 0);
  }

  // The tree of all entries, the buffered ones merged in.
  Ref wholeTree() const {
    if (!head_) return Ref();
    if (count_ == 0) return head_->tree;
    Sorted buffered(entries(), count_);
    return withRun(head_->tree, buffered.begin(), buffered.size());
  }

  // One entry met in order: a tree node's or a buffered one.
  struct Item {
    UniqueId id = 0;
    const K* key = nullptr;
    const V* value = nullptr;
    explicit operator bool() const { return key != nullptr; }
  };

  // The entries of a version in ascending id order: the tree's and the
  // buffer's, merged.
  class Cursor {
   public:
    explicit Cursor(const PersistentMap& map) {
      if (!map.head_) return;
      n_ = map.head_->tree.get();
      const Entry* e = map.entries();
      for (uint32_t i = 0; i < map.count_; ++i) {
        // Sorted by id as they come in.
        uint32_t j = bufferCount_++;
        for (; j > 0 && e[i].id < buffered_[j - 1]->id; --j) buffered_[j] = buffered_[j - 1];
        buffered_[j] = &e[i];
      }
    }
    Item next() {
      if (!pending_) pending_ = nextInTree();
      if (nextBuffered_ != bufferCount_ && (!pending_ || buffered_[nextBuffered_]->id < pending_->id)) {
        const Entry& e = *buffered_[nextBuffered_++];
        return Item{e.id, e.key, &e.value};
      }
      if (!pending_) return Item();
      Node* r = pending_;
      pending_ = nullptr;
      return Item{r->id, r->key, &r->value};
    }

   private:
    Node* nextInTree() {
      while (n_) {
        stack_[top_++] = n_;
        n_ = n_->left.get();
      }
      if (top_ == 0) return nullptr;
      Node* r = stack_[--top_];
      n_ = r->right.get();
      return r;
    }

    Node* stack_[kMaxHeight];
    int top_ = 0;
    Node* n_ = nullptr;
    Node* pending_ = nullptr;
    const Entry* buffered_[kBuffered];
    uint32_t bufferCount_ = 0;
    uint32_t nextBuffered_ = 0;
  };

  static const Node* find(const Ref& t, UniqueId id) {
    for (const Node* n = t.get(); n;) {
      if (id < n->id) {
        n = n->left.get();
      } else if (n->id < id) {
        n = n->right.get();
      } else {
        return n;
      }
    }
    return nullptr;
  }

  static bool treeHasKeysIn(const Ref& t, UniqueId lo, UniqueId hi) {
    for (Node* n = t.get(); n;) {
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

  static int height(const Ref& t) { return t ? t->height : 0; }

  static Ref make(UniqueId id, const K* key, V value, Ref left, Ref right) {
    int8_t h = static_cast<int8_t>(1 + std::max(height(left), height(right)));
    void* p = NodePool<Node>::allocate();
    return Ref(new (p) Node{1, h, std::move(value), id, key, std::move(left), std::move(right)});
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

  // A balanced tree of the m entries from e, ascending by id.
  static Ref build(const Entry* const* e, size_t m) {
    if (m == 0) return Ref();
    size_t mid = m / 2;
    return make(e[mid]->id, e[mid]->key, e[mid]->value, build(e, mid), build(e + mid + 1, m - mid - 1));
  }

  // t with the m entries from e added: ascending by id, none of their keys
  // in t. Only the nodes on the paths to the gaps that receive entries are
  // made again.
  static Ref insertRun(const Ref& t, const Entry* const* e, size_t m) {
    if (m == 0) return t;
    if (!t) return build(e, m);
    size_t below = 0;
    while (below < m && e[below]->id < t->id) ++below;
    if (below == 0) return join(t->left, t->id, t->key, t->value, insertRun(t->right, e, m));
    if (below == m) return join(insertRun(t->left, e, m), t->id, t->key, t->value, t->right);
    return join(insertRun(t->left, e, below), t->id, t->key, t->value, insertRun(t->right, e + below, m - below));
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

  HeadRef head_;
  uint32_t count_ = 0;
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
