// RecentOpens: the open ops an ops builder made last for a few keys (an
// indent, or an indent with a break behaviour and a breakability), to hand
// out again: an open op is an immutable value whose id nothing reads but the
// debug output, and nearly all open ops of a file are one of a few such
// values. A hit moves one slot towards the front, so that the few keys that
// open most levels settle there; a new op takes the first free slot, else
// the last, where the keys of a single construct replace each other. The
// keys are kept apart from the ops, so that a look-up reads no op.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

namespace zd {

class OpenOp;

template <class Key, size_t N = 6>
class RecentOpens {
 public:
  // The op kept for the key, or null.
  OpenOp* find(const Key& key) {
    for (size_t i = 0; i < N && ops_[i]; ++i) {
      if (!(keys_[i] == key)) continue;
      OpenOp* op = ops_[i];
      if (i > 0) {
        std::swap(ops_[i], ops_[i - 1]);
        std::swap(keys_[i], keys_[i - 1]);
      }
      return op;
    }
    return nullptr;
  }

  // Keeps the op made for a key that find() did not hold.
  void keep(const Key& key, OpenOp* op) {
    size_t slot = 0;
    while (slot + 1 < N && ops_[slot]) ++slot;
    ops_[slot] = op;
    keys_[slot] = key;
  }

 private:
  std::array<Key, N> keys_{};
  std::array<OpenOp*, N> ops_{};
};

}  // namespace zd
