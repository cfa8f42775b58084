#include "java/JavaOutputText.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/Chars.h"

namespace zd {

void JavaOutputText::reserve(size_t units) {
  if (wide_) {
    text_.reserve(units);
  } else if (units > capacity_) {
    grow(units);
  }
}

void JavaOutputText::appendSlowly(StringView text) {
  if (!wide_ && asciiRunLength(text.data(), text.size()) < text.size()) widen(std::max(capacity_, size_ + text.size()));
  if (wide_) {
    text_.append(text);
    return;
  }
  grow(std::max(size_ + text.size(), 2 * capacity_));
  size_ += narrowAsciiRun(text.data(), text.size(), bytes_.get() + size_);
}

void JavaOutputText::insert(size_t position, StringView text) {
  if (!wide_ && asciiRunLength(text.data(), text.size()) < text.size()) widen(std::max(capacity_, size_ + text.size()));
  if (wide_) {
    text_.insert(position, text);
    return;
  }
  if (text.size() > capacity_ - size_) grow(std::max(size_ + text.size(), 2 * capacity_));
  char* at = bytes_.get() + position;
  std::memmove(at + text.size(), at, size_ - position);
  narrowAsciiRun(text.data(), text.size(), at);
  size_ += text.size();
}

void JavaOutputText::truncate(size_t units) {
  if (wide_) {
    text_.resize(units);
  } else {
    size_ = std::min(size_, units);
  }
}

bool JavaOutputText::isAllWhitespaceFrom(size_t position) const {
  if (wide_) {
    return std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(position), text_.end(),
                       [](char16_t c) { return chars::isGuavaWhitespace(c); });
  }
  return std::all_of(bytes_.get() + position, bytes_.get() + size_,
                     [](char c) { return chars::isGuavaWhitespace(static_cast<char16_t>(c)); });
}

void JavaOutputText::grow(size_t units) {
  auto bytes = std::make_unique_for_overwrite<char[]>(units);
  if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
  bytes_ = std::move(bytes);
  capacity_ = units;
}

void JavaOutputText::widen(size_t room) const {
  text_.reserve(room);
  // A block at a time through a buffer: resizing the text first would
  // clear it all only to overwrite it, half the widening's work.
  // Every byte is ASCII, so each simply widens, sixteen at a time.
  typedef uint8_t SixteenBytes __attribute__((vector_size(16)));
  typedef uint16_t SixteenUnits __attribute__((vector_size(32)));
  char16_t block[1024];
  for (size_t at = 0; at < size_; at += std::size(block)) {
    const size_t n = std::min(std::size(block), size_ - at);
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      SixteenBytes bytes;
      std::memcpy(&bytes, bytes_.get() + at + i, sizeof bytes);
      const SixteenUnits units = __builtin_convertvector(bytes, SixteenUnits);
      std::memcpy(block + i, &units, sizeof units);
    }
    for (; i < n; ++i) block[i] = static_cast<unsigned char>(bytes_[at + i]);
    text_.append(block, n);
  }
  bytes_.reset();
  size_ = 0;
  capacity_ = 0;
  wide_ = true;
}

}  // namespace zd
