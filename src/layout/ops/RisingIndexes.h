// RisingIndexes: a set of indexes, such as where the token ops stand in the
// op stream, held as a bit per index below the largest, read in ascending
// order. A file makes about three ops per token, so the set takes under a
// byte per token where a list of indexes took four: it lives through
// translation, beside the task's peak of memory for files of few levels.
// Adding costs no more than appending to a list, and the set is read from
// the front only.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zd {

class RisingIndexes {
 public:
  class const_iterator;
  class Select;

  // Room for the indexes below `bound`.
  void reserve(size_t bound) { words_.reserve(bound / 64 + 1); }
  void push_back(size_t index) {
    const size_t word = index >> 6;
    if (word >= words_.size()) words_.resize(word + 1);
    words_[word] |= uint64_t{1} << (index & 63);
  }
  bool empty() const;

  const_iterator begin() const;
  const_iterator end() const;

 private:
  std::vector<uint64_t> words_;
};

class RisingIndexes::const_iterator {
 public:
  using value_type = size_t;
  using difference_type = std::ptrdiff_t;

  const_iterator() = default;
  // At the first index in the words from word on.
  const_iterator(const std::vector<uint64_t>* words, size_t word) : words_(words), word_(word) {
    if (word_ < words_->size()) {
      bits_ = (*words_)[word_];
      skipEmpty();
    }
  }
  size_t operator*() const { return word_ * 64 + static_cast<size_t>(std::countr_zero(bits_)); }
  const_iterator& operator++() {
    bits_ &= bits_ - 1;
    skipEmpty();
    return *this;
  }
  const_iterator operator++(int) {
    const_iterator old = *this;
    ++*this;
    return old;
  }
  friend bool operator==(const const_iterator& a, const const_iterator& b) {
    return a.word_ == b.word_ && a.bits_ == b.bits_;
  }

 private:
  // Moves to the next word with an index left, or to the end (bits_ 0).
  void skipEmpty() {
    while (bits_ == 0 && ++word_ < words_->size()) bits_ = (*words_)[word_];
    if (bits_ == 0) word_ = words_->size();
  }

  const std::vector<uint64_t>* words_ = nullptr;
  size_t word_ = 0;
  uint64_t bits_ = 0;
};

// The n-th index of a set, asked for n that never fall: a reader that wants
// a few indexes far apart steps over whole words by their counts instead of
// over every index between.
class RisingIndexes::Select {
 public:
  explicit Select(const RisingIndexes& set) : words_(&set.words_) {}
  // The index with n indexes of the set below it; the set holds more than n.
  size_t operator()(size_t n) {
    for (;;) {
      const size_t inWord = static_cast<size_t>(std::popcount((*words_)[word_]));
      if (before_ + inWord > n) break;
      before_ += inWord;
      ++word_;
    }
    uint64_t bits = (*words_)[word_];
    for (size_t k = n - before_; k > 0; --k) bits &= bits - 1;
    return word_ * 64 + static_cast<size_t>(std::countr_zero(bits));
  }

 private:
  const std::vector<uint64_t>* words_;
  // The word the last index asked for lies in, and the indexes before it.
  size_t word_ = 0;
  size_t before_ = 0;
};

inline RisingIndexes::const_iterator RisingIndexes::begin() const { return {&words_, 0}; }
inline RisingIndexes::const_iterator RisingIndexes::end() const { return {&words_, words_.size()}; }
inline bool RisingIndexes::empty() const { return begin() == end(); }

}  // namespace zd
