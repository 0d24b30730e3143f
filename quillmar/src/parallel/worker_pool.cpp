#include "parallel/worker_pool.hpp"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace quillmar::parallel {
namespace {

// Nesting depth of loop bodies on this thread; a loop started at depth > 0 runs inline.
thread_local std::size_t body_depth = 0;

std::atomic<std::size_t> thread_count_override{0};

std::size_t usable_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<std::size_t>(n);
  }
  return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

// One loop in flight. Shared by the caller and the workers that help it, so a worker that
// looks at it after the caller has returned still touches live memory.
struct Job {
  Job(std::size_t count, std::size_t grain, RangeBody body, std::size_t helpers)
      : count(count), grain(grain), runs((count + grain - 1) / grain), body(body), helpers_left(helpers) {}

  const std::size_t count;
  const std::size_t grain;
  const std::size_t runs;
  const RangeBody body;
  std::size_t helpers_left;  // guarded by the pool's mutex
  std::atomic<std::size_t> next_run{0};
  std::atomic<std::size_t> done_runs{0};

  std::mutex mutex;  // guards the two fields below and the completion wait
  std::condition_variable finished;
  std::size_t first_failed_run = SIZE_MAX;
  std::optional<TaskFailure> failure;

  bool exhausted() const { return next_run.load(std::memory_order_relaxed) >= runs; }

  // Claims runs until none is left.
  void work() {
    for (;;) {
      std::size_t run = next_run.fetch_add(1, std::memory_order_relaxed);
      if (run >= runs) return;
      std::size_t begin = run * grain;
      std::size_t end = std::min(count, begin + grain);
      ++body_depth;
      try {
        body(begin, end);
      } catch (...) {
        TaskFailure f = current_failure();
        std::lock_guard lock(mutex);
        if (run < first_failed_run) {
          first_failed_run = run;
          failure = std::move(f);
        }
      }
      --body_depth;
      if (done_runs.fetch_add(1, std::memory_order_acq_rel) + 1 == runs) {
        std::lock_guard lock(mutex);
        finished.notify_all();
      }
    }
  }
};

class Pool {
 public:
  std::mutex mutex;  // guards everything below
  std::condition_variable wake;
  std::condition_variable parked;  // a worker went back to waiting for work
  std::deque<std::shared_ptr<Job>> jobs;
  std::size_t workers = 0;
  std::size_t idle = 0;     // workers waiting for work, holding nothing
  bool forking = false;     // workers take no new work while a fork is prepared
  const std::size_t processors = usable_processors();

  void ensure_workers(std::size_t wanted) {
    std::lock_guard lock(mutex);
    if (workers >= wanted) return;
    // Workers block every signal so that signals stay with the threads of the host program.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    for (; workers < wanted; ++workers) std::thread([this] { worker_loop(); }).detach();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }

  void submit(const std::shared_ptr<Job>& job) {
    {
      std::lock_guard lock(mutex);
      jobs.push_back(job);
    }
    wake.notify_all();
  }

  void withdraw(const std::shared_ptr<Job>& job) {
    std::lock_guard lock(mutex);
    auto it = std::find(jobs.begin(), jobs.end(), job);
    if (it != jobs.end()) jobs.erase(it);
  }

 private:
  [[noreturn]] void worker_loop() {
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock lock(mutex);
        ++idle;
        parked.notify_all();
        wake.wait(lock, [&] { return !jobs.empty() && !forking; });
        --idle;
        job = jobs.front();
        if (job->helpers_left == 0 || job->exhausted()) {
          jobs.pop_front();
          continue;
        }
        if (--job->helpers_left == 0) jobs.pop_front();
      }
      job->work();
    }
  }
};

// The pool of this process. After fork() the child's copy is abandoned (its threads do not
// exist there and its mutex is held) and the next loop builds a new one.
std::mutex pool_create_mutex;
std::atomic<Pool*> current_pool{nullptr};
bool fork_handlers_registered = false;

// The workers are parked before the fork, so that none of them holds a lock of the runtime
// (the allocator's, say) that the child would inherit held. Loops keep running meanwhile on
// their calling threads. A fork from inside a loop body does not wait: its own worker would
// never park.
void before_fork() {
  pool_create_mutex.lock();
  Pool* p = current_pool.load();
  if (p == nullptr) return;
  std::unique_lock lock(p->mutex);
  if (!inside_parallel_loop()) {
    p->forking = true;
    p->parked.wait(lock, [&] { return p->idle == p->workers; });
  }
  lock.release();  // held across the fork
}

void after_fork_in_parent() {
  if (Pool* p = current_pool.load()) {
    p->forking = false;
    p->mutex.unlock();
    p->wake.notify_all();
  }
  pool_create_mutex.unlock();
}

void after_fork_in_child() {
  current_pool.store(nullptr);  // the old pool is leaked on purpose: nothing of it is usable
  pool_create_mutex.unlock();
}

Pool& pool() {
  if (Pool* p = current_pool.load(std::memory_order_acquire)) return *p;
  std::lock_guard lock(pool_create_mutex);
  if (Pool* p = current_pool.load()) return *p;
  if (!fork_handlers_registered) {
    pthread_atfork(before_fork, after_fork_in_parent, after_fork_in_child);
    fork_handlers_registered = true;
  }
  Pool* p = new Pool();  // lives as long as the process
  current_pool.store(p, std::memory_order_release);
  return *p;
}

}  // namespace

std::size_t thread_count() {
  if (std::size_t n = thread_count_override.load(); n != 0) return n;
  return pool().processors;
}

void set_thread_count_override(std::size_t count) { thread_count_override.store(count); }

bool inside_parallel_loop() { return body_depth > 0; }

TaskFailure current_failure() {
  try {
    throw;
  } catch (const std::exception& e) {
    return TaskFailure{e.what()};
  } catch (...) {
    return TaskFailure{"unknown exception"};
  }
}

std::optional<TaskFailure> for_each_range(std::size_t count, std::size_t grain, RangeBody body) {
  if (count == 0) return std::nullopt;
  std::size_t threads = inside_parallel_loop() ? 1 : thread_count();
  if (grain == 0) grain = std::max<std::size_t>(1, count / (threads * 4));
  auto job = std::make_shared<Job>(count, grain, body, 0);
  std::size_t helpers = std::min(threads, job->runs) - 1;
  if (helpers == 0) {
    job->work();
    return std::move(job->failure);
  }
  job->helpers_left = helpers;
  Pool& p = pool();
  p.ensure_workers(threads - 1);
  p.submit(job);
  job->work();
  {
    std::unique_lock lock(job->mutex);
    job->finished.wait(lock, [&] { return job->done_runs.load(std::memory_order_acquire) == job->runs; });
  }
  p.withdraw(job);
  return std::move(job->failure);
}

}  // namespace quillmar::parallel
