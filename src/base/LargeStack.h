// LargeStack: threads with a stack of a chosen size, and running work on a
// stack deep enough for the nesting of its input. Parsing, translation and
// layout recurse with the nesting of the input (never with its length).
// Everything of a task fits an ordinary stack but the layout of deeply
// nested input, which the formatter moves to a thread of its own with a
// stack sized for that nesting, unless the calling thread was started here
// with a stack that already holds it. The worker pool starts its workers
// here too, so that they count as such threads.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <optional>

namespace zd::LargeStack {

// The stack one level of nesting may take when deep nesting is laid out:
// up to 10 KiB in an optimised build (nested calls with method references
// take the most) and about 31 KiB in a sanitized one; the rest is room.
inline constexpr size_t kStackPerNestingLevel = size_t{48} * 1024;
// The stack of a thread that lays out input nested `depth` levels deep:
// the levels, plus the frames below the first level.
size_t stackSizeForNesting(int depth);

// Starts a joinable thread with a stack of stackSize bytes that runs
// body(arg); nothing when the system would not start it: out of threads or
// out of address space for its stack (under a limit on it).
std::optional<pthread_t> startThread(size_t stackSize, void* (*body)(void*), void* arg);

// Whether the calling thread's stack holds stackSize bytes: a thread that
// startThread started with at least that, or the main thread when its
// stack may grow to that size (the limit on the stack, which the system
// gives the main thread alone).
bool callerStackHolds(size_t stackSize);

// Runs the task on a new thread with the given stack and waits for it; a
// failure of the task is rethrown on the caller's thread. False when the
// thread could not be started.
bool runOnNewThread(size_t stackSize, const std::function<void()>& task);

// Runs the task on a stack that holds `depth` levels of nesting: the
// calling thread's when startThread started it with a stack large enough,
// else a new thread's, made for this task alone. Throws std::bad_alloc when
// that thread cannot be started: its stack is memory the system would not
// give.
void runOnLargeStack(int depth, const std::function<void()>& task);

}  // namespace zd::LargeStack
