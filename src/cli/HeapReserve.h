// HeapReserve: the heap of a process that formats one input, made ready
// for its task before it starts. The task's memory grows to some tens of
// bytes per input byte, and on 4 KB pages each page of it faulted in
// alone: a third of the time of a large file was the kernel's. Reserved
// here at once, at the top of the heap, and advised to be backed by huge
// pages, the same memory faults in 2 MB at a time; the heap keeps it, for
// the process ends with the task.
#pragma once

#include <cstddef>

namespace zd::HeapReserve {

// The heap the task of one input of `inputBytes` UTF-8 bytes may take, per
// byte: large files of the JDK take between 20 and 52. Only the pages the
// task writes are backed, so the reserve is sized for the worst of them.
inline constexpr size_t kBytesPerInputByte = 48;

// Makes ready the heap for one task over an input of `inputBytes` bytes;
// nothing for small inputs, or when the heap cannot grow by that much.
void forOneTask(size_t inputBytes);

}  // namespace zd::HeapReserve
