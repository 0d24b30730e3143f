#pragma once
// Test-only: runs a piece of code on a thread of its own with a small stack, to show that it
// needs no deep recursion whatever its input.

#include <cstddef>
#include <functional>

namespace testing_support {

inline constexpr std::size_t kSmallStackBytes = 256 * 1024;

// Runs `body` on a new thread with a stack of `stack_bytes` and waits for it; an exception
// thrown by `body` is thrown again here.
void run_on_small_stack(const std::function<void()>& body, std::size_t stack_bytes = kSmallStackBytes);

}  // namespace testing_support
