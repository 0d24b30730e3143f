#pragma once
// Test-only: a check run in a forked child, as a process forked by Python's multiprocessing runs
// the library with what its parent made before the fork.

#include <functional>
#include <string>

namespace testing_support {

// Forks, runs `check` in the child and says how the child ended: "exit 0" when the check held,
// "exit 1" when it did not, "signal N" when the child died of signal N (an alarm after 60 s
// ends a hung one). "fork failed" when there is no child.
std::string outcome_in_forked_child(const std::function<bool()>& check);

}  // namespace testing_support
