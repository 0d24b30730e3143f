/*
 * Runs a callable on a fresh pthread with a chosen stack size, waits for it to end and carries any
 * exception back to the caller.
 */
#include "small_stack.hpp"

#include <pthread.h>

#include <exception>
#include <stdexcept>

namespace testing_support {

namespace {

struct Job {
  const std::function<void()>* body;
  std::exception_ptr error;
};

void* run_job(void* arg) {
  auto* job = static_cast<Job*>(arg);
  try {
    (*job->body)();
  } catch (...) {
    // Catching here keeps the exception from leaving the thread's start function; the caller
    // rethrows it after the join.
    job->error = std::current_exception();
  }
  return nullptr;
}

}  // namespace

void run_on_small_stack(const std::function<void()>& body, std::size_t stack_bytes) {
  Job job{&body, nullptr};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  const int created = pthread_create(&thread, &attr, run_job, &job);
  pthread_attr_destroy(&attr);
  if (created != 0) throw std::runtime_error("cannot start a thread");
  pthread_join(thread, nullptr);
  if (job.error) std::rethrow_exception(job.error);
}

}  // namespace testing_support
