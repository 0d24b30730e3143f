/*
 * Google Test cases for the worker pool: each pins the thread count through ThreadCountGuard, then
 * checks that parallel_map returns results in input order, that for_each_range covers each index
 * exactly once on more than one thread, that nested loops run inline, that exceptions come back as
 * values with the first failing run reported, and that loops still work in a child forked after
 * the pool was used or while another thread runs a loop. squares is the shared workload: it maps 0
 * to n-1 to their squares and unwraps every result.
 */
#include "parallel/worker_pool.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <numeric>
#include <set>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace quillmar::parallel {
namespace {

// Restores the processor count when a test that set an override ends.
struct ThreadCountGuard {
  // Sets the override for the guard's lifetime; the destructor resets it to 0 even when an ASSERT
  // returns early, so later tests use the processor count.
  explicit ThreadCountGuard(std::size_t n) { set_thread_count_override(n); }
  ~ThreadCountGuard() { set_thread_count_override(0); }
};

std::vector<std::uint64_t> squares(std::size_t n) {
  std::vector<std::uint64_t> in(n);
  std::iota(in.begin(), in.end(), 0);
  // Grain 0 lets for_each_range size the runs: with 5000 items on 13 threads, grain is 5000 / 52 =
  // 96, giving 53 runs.
  auto out = parallel_map(std::span(in), [](std::uint64_t& v) { return v * v; });
  std::vector<std::uint64_t> values;
  // value() throws if any item failed, so a failure ends the test with an exception rather than a
  // silently wrong value.
  for (auto& r : out) values.push_back(r.value());
  return values;
}

TEST(WorkerPool, OrderedResultsWhateverTheThreadCount) {
  std::vector<std::uint64_t> expected(5000);
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i * i;
  // One thread gives helpers = min(1, runs) - 1 = 0, so the loop runs inline on the caller; the
  // larger counts exercise the pool with many helpers.
  for (std::size_t threads : {1u, 2u, 3u, 8u, 13u}) {
    ThreadCountGuard guard(threads);
    EXPECT_EQ(thread_count(), threads);
    EXPECT_EQ(squares(expected.size()), expected) << threads << " threads";
  }
  // The guard is gone here, so the count comes from the processors, which is at least 1.
  EXPECT_GE(thread_count(), 1u);
}

TEST(WorkerPool, RangesCoverEveryIndexOnceAndUseSeveralThreads) {
  ThreadCountGuard guard(4);
  // Atomic counters because runs on different threads increment concurrently; any value other than
  // 1 means an index was missed or visited twice.
  std::vector<std::atomic<int>> hits(1000);
  std::mutex m;
  std::set<std::thread::id> threads;
  auto body = [&](std::size_t begin, std::size_t end) {
    {
      std::lock_guard lock(m);
      threads.insert(std::this_thread::get_id());
    }
    for (std::size_t i = begin; i < end; ++i) hits[i]++;
    // The sleep keeps each of the 100 runs slow enough for workers to claim some before the caller
    // drains them alone; without it the several-threads check could fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  EXPECT_FALSE(for_each_range(hits.size(), 10, body).has_value());
  for (auto& h : hits) EXPECT_EQ(h.load(), 1);
  EXPECT_GT(threads.size(), 1u);
  // At most the caller plus three helpers: helpers_left caps the job at 3 even when an earlier
  // test with 13 threads left more workers in the pool.
  EXPECT_LE(threads.size(), 4u);
}

TEST(WorkerPool, NestedLoopRunsInlineOnTheWorker) {
  ThreadCountGuard guard(4);
  std::vector<int> outer(16);
  auto results = parallel_map(std::span(outer), [](int&) {
    EXPECT_TRUE(inside_parallel_loop());
    auto self = std::this_thread::get_id();
    std::vector<int> inner(50);
    // The inner map sees inside_parallel_loop true, so it picks one thread and zero helpers and
    // runs on this same thread; each result checks that.
    auto r = parallel_map(std::span(inner), [&](int&) { return std::this_thread::get_id() == self; });
    bool all_inline = true;
    for (auto& x : r) all_inline = all_inline && x.value();
    return all_inline;
  });
  for (auto& r : results) EXPECT_TRUE(r.value());
  // Back on the calling thread after the loop, the body depth has returned to 0.
  EXPECT_FALSE(inside_parallel_loop());
}

TEST(WorkerPool, ExceptionsComeBackAsValues) {
  ThreadCountGuard guard(3);
  std::vector<int> in(40);
  std::iota(in.begin(), in.end(), 0);
  // Items 3, 10, 17, 24, 31 and 38 throw runtime_error; 20 throws an int, which current_failure
  // turns into "unknown exception".
  auto out = parallel_map(std::span(in), [](int& v) -> int {
    if (v % 7 == 3) throw std::runtime_error("bad item " + std::to_string(v));
    if (v == 20) throw 42;
    return v + 1;
  });
  ASSERT_EQ(out.size(), in.size());
  for (int i = 0; i < 40; ++i) {
    if (i % 7 == 3) {
      ASSERT_FALSE(out[i].has_value());
      EXPECT_EQ(out[i].error().message, "bad item " + std::to_string(i));
    } else if (i == 20) {
      ASSERT_FALSE(out[i].has_value());
      EXPECT_EQ(out[i].error().message, "unknown exception");
    } else {
      EXPECT_EQ(out[i].value(), i + 1);
    }
  }
  // A throwing range: the first failing run (in run order) is reported, the others complete.
  std::vector<std::atomic<int>> hits(100);
  auto body = [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) hits[i]++;
    // With grain 10, begins 30 and 70 are runs 3 and 7; first_failed_run keeps the smaller run
    // index whichever finishes first, so "run 30" wins. The increment comes before the throw, so
    // every hit is still 1.
    if (begin == 30 || begin == 70) throw std::runtime_error("run " + std::to_string(begin));
  };
  auto failure = for_each_range(hits.size(), 10, body);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->message, "run 30");
  for (auto& h : hits) EXPECT_EQ(h.load(), 1);
}

TEST(WorkerPool, ChildForkedAfterUseRunsLoops) {
  ThreadCountGuard guard(4);
  std::vector<std::uint64_t> expected(20000);
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i * i;
  // The pool exists and its workers have run before the fork.
  ASSERT_EQ(squares(expected.size()), expected);  // the parent's pool is up and has been used

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(20);  // a hung pool ends the child with SIGALRM instead of hanging the test
    for (int round = 0; round < 3; ++round) {
      // _exit leaves the child without running the inherited static destructors and atexit
      // handlers; status 1 marks wrong results.
      if (squares(expected.size()) != expected) _exit(1);
    }
    std::set<std::thread::id> used;
    std::mutex m;
    auto body = [&](std::size_t, std::size_t) {
      {
        std::lock_guard lock(m);
        used.insert(std::this_thread::get_id());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    // 64 runs of one index each, each sleeping 2 ms, give the child's freshly built pool time to
    // claim some of them.
    for_each_range(64, 1, body);
    _exit(used.size() > 1 ? 0 : 2);  // 2: the child ran the loop on its own thread alone
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child ended by SIGALRM from its alarm, or any other signal, fails here with the signal
  // number.
  ASSERT_TRUE(WIFEXITED(status)) << "child killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(squares(expected.size()), expected);  // and the parent's pool still works
}

TEST(WorkerPool, ForkWhileAnotherThreadRunsALoop) {
  ThreadCountGuard guard(4);
  std::atomic<bool> started{false};
  std::vector<std::atomic<int>> hits(300);
  std::thread busy([&] {
    auto body = [&](std::size_t begin, std::size_t end) {
      // Set in the first body call, so the fork below happens while the loop is in flight.
      started = true;
      for (std::size_t i = begin; i < end; ++i) hits[i]++;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    };
    // Grain 1 makes 300 runs of 300 µs each, long enough to overlap the fork.
    for_each_range(hits.size(), 1, body);
  });
  while (!started) std::this_thread::yield();
  pid_t child = fork();  // waits for the workers to park; the loop goes on meanwhile
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(20);
    std::vector<std::uint64_t> expected(3000);
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i * i;
    _exit(squares(expected.size()) == expected ? 0 : 1);
  }
  // Every hit at 1 shows the loop finished correctly across the fork.
  busy.join();
  for (auto& h : hits) EXPECT_EQ(h.load(), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "child killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace quillmar::parallel
