// InputStore: the inputs of a file-mode run while they wait for their tasks,
// as the UTF-8 bytes read, packed one after the other into large blocks.
// Every input is read before the first result is handled, so the waiting
// inputs are the bulk of a run's memory at the end of the reading pass; the
// tasks then take them in the order they were read. Each block is freed
// when the last input in it has been dropped, so that the memory of the
// inputs goes back to the system as the tasks start, instead of staying in
// the heap as holes among the small values the run keeps to its end (which
// the heap never gives back). Used by the main thread; an input may be
// dropped on any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace zd {

class InputStore {
 public:
  // Blocks grow from the first size to the largest, so that a run of a few
  // files takes no more than they need; an input of more than a quarter of
  // the block at hand has a block of its own.
  static constexpr size_t kFirstBlockSize = size_t{64} << 10;
  static constexpr size_t kBlockSize = size_t{4} << 20;

  // The bytes of one input; they stay valid while it lives.
  class Input {
   public:
    Input() = default;
    std::string_view bytes() const { return bytes_; }
    // Drops the bytes (and the block, when no other input holds it).
    void reset() {
      block_.reset();
      bytes_ = {};
    }

   private:
    friend class InputStore;
    Input(std::shared_ptr<const char[]> block, std::string_view bytes) : block_(std::move(block)), bytes_(bytes) {}
    std::shared_ptr<const char[]> block_;
    std::string_view bytes_;
  };

  // A copy of the bytes in the store. Throws std::bad_alloc.
  Input add(std::string_view bytes);

  // Room for at most `size` bytes at the end of the store, for a reader to
  // fill straight from the system; keep(n) then makes its first n bytes an
  // input. The room lasts until the next call. Throws std::bad_alloc.
  char* room(size_t size);
  Input keep(size_t n);

 private:
  std::shared_ptr<char[]> block_;
  size_t used_ = 0;
  size_t size_ = 0;
  // The block of its own that the room of a large input is, if it is one.
  std::shared_ptr<char[]> own_;
};

}  // namespace zd
