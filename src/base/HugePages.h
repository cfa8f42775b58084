// HugePages: memory asked to be backed by 2 MB pages where the system gives
// them on request. A page of fresh memory costs a fault when it is first
// written (about 4 us on the machines measured), and a task writes some
// tens of bytes per input byte into fresh memory; on huge pages one fault
// maps what took 512. Where the system has no huge pages, or gives them to
// every mapping, the advice changes nothing.
#pragma once

#include <cstddef>

namespace zd::HugePages {

// The size of a huge page, and the alignment of the blocks below.
inline constexpr size_t kSize = size_t{2} << 20;

// A block of `size` bytes (a multiple of kSize), aligned to kSize and
// advised to be backed by huge pages. Throws std::bad_alloc.
char* allocate(size_t size);

// Gives back a block from allocate().
void free(char* block) noexcept;

// Advises the whole huge pages within [begin, begin + size), if any.
void advise(void* begin, size_t size) noexcept;

}  // namespace zd::HugePages
