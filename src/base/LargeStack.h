// LargeStack: threads whose stack holds the deepest input the system
// accepts. Parsing, translation and layout recurse with the nesting of the
// input (never with its length), and the platform's default stack is too
// small for the deepest nesting allowed, so deep inputs are formatted on such
// a thread: the worker pool's threads are such threads, standard-input mode
// formats on one, and the formatter moves a deep input onto one when its
// caller's thread is not. The stack is address space reserved, not memory:
// pages are only used as deep as a task recurses.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace zd {

// The deepest nesting of syntactic levels (parentheses, blocks, statements,
// ...) the system accepts; the parser refuses deeper input with a diagnostic.
inline constexpr int kMaxNestingDepth = 1000;

namespace LargeStack {

// The stack one level of nesting may take. Formatting the deepest inputs the
// parser accepts (nested calls with method references, array initializers,
// try and switch blocks) takes about 10 KiB per level in an optimised build;
// the rest is room for unoptimised and sanitized builds, whose frames are
// several times larger.
inline constexpr size_t kStackPerNestingLevel = size_t{128} * 1024;
// The stack of every such thread: enough for the deepest nesting accepted,
// plus the frames below the first level.
inline constexpr size_t kStackSize = size_t{kMaxNestingDepth} * kStackPerNestingLevel + size_t{8} * 1024 * 1024;

// Starts a joinable thread with the large stack that runs body(arg); throws
// std::runtime_error when the system refuses it.
pthread_t startThread(void* (*body)(void*), void* arg);

// Runs one task on a new thread with the large stack and waits for it; a
// failure of the task is rethrown on the caller's thread.
void runWith(const std::function<void()>& task);
// Whether the calling thread was started by startThread or runWith.
bool onLargeStack();
// Runs the task on the calling thread when it has the large stack, else as
// runWith does: the formatter's entry points recurse with the nesting of the
// input on whatever thread calls them.
void runOn(const std::function<void()>& task);

}  // namespace LargeStack
}  // namespace zd
