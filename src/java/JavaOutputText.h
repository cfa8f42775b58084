// JavaOutputText: the text the output writer writes its lines into, held
// one byte a unit while every unit written is ASCII and widened to UTF-16
// when another comes or when the text is first read.
//
// The writer writes while the task's arena holds every doc of the layout,
// which is the task's peak of memory; nearly every Java text is ASCII, so
// half the room then, and the widened copy is made once the writer is done
// and read, after the arena has gone (the lines are read only then). Reads
// widen a const text, so a text, like its writer, serves one thread.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/AsciiRuns.h"
#include "base/Text.h"

namespace zd {

class JavaOutputText {
 public:
  // Room for `units` units, reserved before the first append.
  void reserve(size_t units);

  size_t size() const { return wide_ ? text_.size() : size_; }
  void append(StringView text) {
    // A token's text at a time: the common case copies its bytes inline.
    if (!wide_ && text.size() <= capacity_ - size_ && narrowAllAscii(text.data(), text.size(), bytes_.get() + size_)) {
      size_ += text.size();
      return;
    }
    appendSlowly(text);
  }
  // A few bytes, every one ASCII (a line separator), a byte at a time.
  void appendAscii(std::string_view bytes) {
    if (!wide_ && bytes.size() <= capacity_ - size_) {
      for (char c : bytes) bytes_[size_++] = c;
      return;
    }
    appendSlowly(String(bytes.begin(), bytes.end()));
  }
  void appendSpaces(size_t n) {
    if (!wide_ && n <= kSpaces && kSpaces <= capacity_ - size_) {
      // Most runs are an indent or one space: sixteen spaces written at
      // once, those past the run being room not yet in the text.
      std::memcpy(bytes_.get() + size_, "                ", kSpaces);
      size_ += n;
      return;
    }
    if (!wide_ && n <= capacity_ - size_) {
      std::memset(bytes_.get() + size_, ' ', n);
      size_ += n;
      return;
    }
    appendSlowly(String(n, u' '));
  }
  // Inserts text at the position, which must be at most size().
  void insert(size_t position, StringView text);
  // Cuts the text to its first `units` units.
  void truncate(size_t units);
  // Whether the units from the position on are all whitespace.
  bool isAllWhitespaceFrom(size_t position) const { return isAllWhitespace(position, size()); }
  // Whether the units in [from, to) are all whitespace.
  bool isAllWhitespace(size_t from, size_t to) const;
  // The position of the first unit in [from, to) that is not whitespace;
  // to when there is none.
  size_t whitespaceEnd(size_t from, size_t to) const;
  // Appends the units in [from, to) to out, widening them on the way: the
  // text itself stays as it is held, so that a replacement made of it is
  // its one wide copy.
  void appendTo(String& out, size_t from, size_t to) const;

  // The text, widened for good on the first read.
  StringView view() const {
    if (!wide_) widen(size_);
    return text_;
  }

 private:
  static constexpr size_t kSpaces = 16;
  // Writes in[0, n) narrowed to out when every unit is ASCII, eight units
  // at a time, the last eight overlapping those before them rather than
  // left to a loop of one unit at a time (a text written is some twenty
  // units). False, and out[0, n) not to be relied on, when a unit is not.
  static bool narrowAllAscii(const char16_t* in, size_t n, char* out) {
    if (n < 8) {
      char16_t all = 0;
      for (size_t i = 0; i < n; ++i) {
        out[i] = static_cast<char>(in[i]);
        all |= in[i];
      }
      return all < 0x80;
    }
    typedef uint8_t EightBytes __attribute__((vector_size(8)));
    EightUnits all = {};
    for (size_t i = 0;; i += 8) {
      if (i + 8 > n) i = n - 8;
      EightUnits units;
      std::memcpy(&units, in + i, sizeof units);
      all |= units;
      const EightBytes bytes = __builtin_convertvector(units, EightBytes);
      std::memcpy(out + i, &bytes, sizeof bytes);
      if (i + 8 == n) break;
    }
    const EightUnits above = all & 0xFF80;
    uint64_t halves[2];
    std::memcpy(halves, &above, sizeof halves);
    return (halves[0] | halves[1]) == 0;
  }
  // Past the room, or a unit that is not ASCII.
  void appendSlowly(StringView text);
  // Room for at least `units` units in all.
  void grow(size_t units);
  // Moves the bytes into the wide text, with room for `room` units.
  void widen(size_t room) const;
  // Appends bytes[0, n), every one ASCII, to out as units.
  static void widenInto(const char* bytes, size_t n, String& out);

  // The first size_ of capacity_ bytes are the text while !wide_; then
  // text_ is. Mutable as reading widens it.
  mutable std::unique_ptr<char[]> bytes_;
  mutable size_t size_ = 0;
  mutable size_t capacity_ = 0;
  mutable String text_;
  mutable bool wide_ = false;
};

}  // namespace zd
