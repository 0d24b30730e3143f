#pragma once
// The process's one pool of worker threads and the parallel loops that run on it.
//
// The pool is created on first use and its threads live as long as the process. A loop splits
// [0, count) into contiguous runs; the calling thread works on them too and returns once every
// run is done, so results written at their own indices come back in input order whatever the
// number of threads. A loop started from inside a loop body runs inline on that thread.
// Exceptions never leave a worker: they are caught and handed back as values.
//
// The pool survives fork(): the child of a process that used the pool starts a fresh pool on
// its next loop (Python's multiprocessing forks by default on Linux).

#include <cstddef>
#include <exception>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace quillmar::parallel {

// What a loop body threw, as a value.
struct TaskFailure {
  std::string message;
};

template <class R>
using TaskResult = std::expected<R, TaskFailure>;

// The number of threads a loop runs on (the calling thread included): the override when one is
// set, else the processors this process may run on, at least 1.
std::size_t thread_count();

// Test hook: every later loop runs on `count` threads; 0 restores the processor count.
void set_thread_count_override(std::size_t count);

// True while the current thread runs a loop body (a nested loop then runs inline).
bool inside_parallel_loop();

// A non-owning reference to a callable, cheap to pass to the non-template pool core.
class RangeBody {
 public:
  template <class F>
    requires(!std::is_same_v<std::remove_cv_t<F>, RangeBody>)
  RangeBody(F& f) : object_(&f), call_(&invoke<F>) {}  // NOLINT: implicit on purpose
  void operator()(std::size_t begin, std::size_t end) const { call_(object_, begin, end); }

 private:
  template <class F>
  static void invoke(void* object, std::size_t begin, std::size_t end) {
    (*static_cast<F*>(object))(begin, end);
  }
  void* object_;
  void (*call_)(void*, std::size_t, std::size_t);
};

// Runs body(begin, end) over contiguous runs that together cover [0, count), each run at most
// `grain` long (0 picks a size from the thread count). Returns the failure of the first run,
// in run order, that threw; the other runs still complete.
std::optional<TaskFailure> for_each_range(std::size_t count, std::size_t grain, RangeBody body);

// Turns the exception being handled into a failure value (call only inside a catch block).
TaskFailure current_failure();

// An ordered parallel map: result i is f(items[i]), or the failure that f threw for it.
// `grain` as in for_each_range.
template <class T, class F>
auto parallel_map(std::span<T> items, F&& f, std::size_t grain = 0)
    -> std::vector<TaskResult<std::invoke_result_t<F&, T&>>> {
  using R = std::invoke_result_t<F&, T&>;
  std::vector<std::optional<TaskResult<R>>> slots(items.size());
  auto body = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      try {
        slots[i].emplace(f(items[i]));
      } catch (...) {
        slots[i].emplace(std::unexpected(current_failure()));
      }
    }
  };
  for_each_range(items.size(), grain, body);
  std::vector<TaskResult<R>> out;
  out.reserve(slots.size());
  for (auto& slot : slots) out.push_back(std::move(*slot));
  return out;
}

}  // namespace quillmar::parallel
