/*
 * Backs the PERF lines: the environment check, clamped elapsed milliseconds and the standard-error
 * write.
 */
#include "util/perf_timer.hpp"

#include <cstdio>
#include <cstdlib>

namespace quillmar {

bool perf_enabled() { return std::getenv("PERF") != nullptr; }

double elapsed_ms(PerfInstant from, PerfInstant to) {
  if (to < from) return 0.0;
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void write_perf_line(std::string line) {
  // Appended first so the line feed goes out in the same fwrite.
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace quillmar
