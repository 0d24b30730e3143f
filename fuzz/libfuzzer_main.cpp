// One libFuzzer program around the entry point named by FUZZ_ENTRY (see fuzz/CMakeLists.txt).

#include <cstddef>
#include <cstdint>

#include "fuzz_targets.hpp"
#include "parallel/worker_pool.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Parallel loops run inline on one thread: libFuzzer's -jobs give the parallelism, and every
  // input then runs the same way each time it is replayed.
  quillmar::parallel::set_thread_count_override(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tolvane::fuzz::FUZZ_ENTRY(data, size);
  return 0;
}
