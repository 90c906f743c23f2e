/*
 * Keeps a process-wide count of blocking jobs under a mutex, so that shutdown can wait until every
 * job has finished its hand-off; it also owns the two-thread pool the jobs run on.
 */
#include "runtime/blocking.hpp"

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace tovrin {

namespace {

struct JobCount {
  std::mutex mutex;
  std::condition_variable none;
  std::size_t jobs = 0;
};

JobCount& job_count() {
  static JobCount count;
  return count;
}

}  // namespace

asio::thread_pool& blocking_pool() {
  static asio::thread_pool pool(2);
  return pool;
}

void wait_for_blocking_hand_offs() {
  JobCount& count = job_count();
  std::unique_lock lock(count.mutex);
  count.none.wait(lock, [&] { return count.jobs == 0; });
}

detail::BlockingJob::BlockingJob() {
  JobCount& count = job_count();
  std::lock_guard lock(count.mutex);
  ++count.jobs;
}

detail::BlockingJob::~BlockingJob() {
  // A moved-from job has given its count away, so it must not decrement the count again.
  if (!counted_) return;
  JobCount& count = job_count();
  std::lock_guard lock(count.mutex);
  if (--count.jobs == 0) count.none.notify_all();
}

}  // namespace tovrin
