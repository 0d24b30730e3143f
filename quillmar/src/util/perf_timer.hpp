#pragma once
// The PERF timing lines: with the environment variable PERF present (any value, an empty one
// too) the reader writes one line per step to standard error; without it nothing is printed.

#include <chrono>
#include <string>

namespace quillmar {

using PerfInstant = std::chrono::steady_clock::time_point;

// True when PERF is present in the environment.
bool perf_enabled();

inline PerfInstant perf_now() { return std::chrono::steady_clock::now(); }

// Milliseconds from `from` to `to`; 0 when `to` lies before `from`.
double elapsed_ms(PerfInstant from, PerfInstant to);
inline double elapsed_ms(PerfInstant from) { return elapsed_ms(from, perf_now()); }

// Writes `line` and a line feed to standard error in one write.
void write_perf_line(std::string line);

}  // namespace quillmar
