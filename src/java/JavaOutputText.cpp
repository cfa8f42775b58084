/*
 * Holds output text as one byte a unit while it is ASCII, and moves it to UTF-16 once, for good.
 * The slow append and the insert look for other units before they touch the text and widen first,
 * so the byte form holds only ASCII. From then on wide_ sends edits and reads to text_.
 */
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
  // Doubling keeps repeated appends cheap: with 90 of 100 bytes used, 20 more give max(110, 200) =
  // 200. The first term covers a text that outruns the doubled room, or a buffer with none yet.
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
  // The tail moves before the new bytes overwrite its place, and the two ranges may overlap, hence
  // memmove: inserting 3 units at 4 into 10 shifts six bytes from 4 to 7.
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

// An empty range counts as whitespace, since the search then ends at once on to.
bool JavaOutputText::isAllWhitespace(size_t from, size_t to) const { return whitespaceEnd(from, to) == to; }

size_t JavaOutputText::whitespaceEnd(size_t from, size_t to) const {
  if (wide_) {
    return static_cast<size_t>(std::find_if(text_.begin() + static_cast<std::ptrdiff_t>(from),
                                            text_.begin() + static_cast<std::ptrdiff_t>(to),
                                            [](char16_t c) { return !chars::isGuavaWhitespace(c); }) -
                               text_.begin());
  }
  return static_cast<size_t>(std::find_if(bytes_.get() + from, bytes_.get() + to,
                                          [](char c) { return !chars::isGuavaWhitespace(static_cast<char16_t>(c)); }) -
                             bytes_.get());
}

void JavaOutputText::appendTo(String& out, size_t from, size_t to) const {
  if (wide_) {
    out.append(text_, from, to - from);
  } else {
    widenInto(bytes_.get() + from, to - from, out);
  }
}

void JavaOutputText::grow(size_t units) {
  auto bytes = std::make_unique_for_overwrite<char[]>(units);
  // The copy is unchecked, so units must be at least size_.
  if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
  bytes_ = std::move(bytes);
  capacity_ = units;
}

// Const so that view() can call it; size_ must be read before it is cleared.
void JavaOutputText::widen(size_t room) const {
  text_.reserve(room);
  widenInto(bytes_.get(), size_, text_);
  bytes_.reset();
  size_ = 0;
  capacity_ = 0;
  wide_ = true;
}

void JavaOutputText::widenInto(const char* bytes, size_t n, String& out) {
  // A block at a time through a buffer: resizing the text first would
  // clear it all only to overwrite it, half the widening's work.
  // Every byte is ASCII, so each simply widens, sixteen at a time.
  typedef uint8_t SixteenBytes __attribute__((vector_size(16)));
  typedef uint16_t SixteenUnits __attribute__((vector_size(32)));
  char16_t block[1024];
  // For 1050 bytes the first round appends 1024 units; the second has 26 left, sixteen converted
  // together and ten singly.
  for (size_t at = 0; at < n; at += std::size(block)) {
    const size_t m = std::min(std::size(block), n - at);
    size_t i = 0;
    for (; i + 16 <= m; i += 16) {
      SixteenBytes sixteen;
      std::memcpy(&sixteen, bytes + at + i, sizeof sixteen);
      const SixteenUnits units = __builtin_convertvector(sixteen, SixteenUnits);
      std::memcpy(block + i, &units, sizeof units);
    }
    for (; i < m; ++i) block[i] = static_cast<unsigned char>(bytes[at + i]);
    out.append(block, m);
  }
}

}  // namespace zd
