/*
 * Runs worker threads, each driving its own I/O context, and hands out their executors round-robin
 * through an atomic counter. The destructor keeps a strict order: stop the contexts, join the
 * threads, wait until blocking jobs have finished posting back, and only then shut the contexts
 * down.
 */
#include "runtime/runtime.hpp"

#include "runtime/blocking.hpp"

#include <spdlog/spdlog.h>

#include <exception>

#include <sched.h>

namespace tovrin {

namespace {
// The logical processors this process may run on: fewer than the machine has when
// it is confined to some of them, and more workers than that only take turns.
unsigned available_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // When the affinity mask cannot be read or is empty, the hardware thread count is used instead.
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  return std::thread::hardware_concurrency();
}

unsigned worker_count(unsigned requested) {
  if (requested != 0) return requested;
  unsigned n = available_processors();
  // hardware_concurrency may report 0, so at least one worker is always made.
  return n == 0 ? 1 : n;
}
}  // namespace

Runtime::Runtime(unsigned threads) {
  const unsigned n = worker_count(threads);
  workers_.reserve(n);
  for (unsigned i = 0; i < n; ++i) workers_.push_back(std::make_unique<Worker>());
  for (auto& w : workers_) {
    // The lambda holds a reference to the context, which does not move because each Worker lives
    // behind its own unique_ptr.
    w->thread = std::thread([&context = w->context] {
      for (;;) {
        try {
          // run returns once the context is stopped, which ends the thread; a std::exception logs
          // and restarts the loop.
          context.run();
          return;
        } catch (const std::exception& e) {
          // A task must never take a worker down with it.
          spdlog::error("uncaught exception in a runtime task: {}", e.what());
        }
      }
    });
  }
}

Runtime::~Runtime() {
  stop();
  join();
  wait_for_blocking_hand_offs();
  for (auto& w : workers_) w->context.shutdown();
}

asio::any_io_executor Runtime::executor() {
  const unsigned i = next_.fetch_add(1, std::memory_order_relaxed) % workers_.size();
  return workers_[i]->context.get_executor();
}

asio::any_io_executor Runtime::executor_apart_from(const asio::any_io_executor& busy) {
  const auto* busy_context = &asio::query(busy, asio::execution::context);
  for (;;) {
    const unsigned i = next_.fetch_add(1, std::memory_order_relaxed) % workers_.size();
    // With only one worker, the busy context is returned, so the loop does not spin forever.
    if (workers_.size() == 1 || &workers_[i]->context != busy_context) return workers_[i]->context.get_executor();
  }
}

std::vector<asio::any_io_executor> Runtime::worker_executors() const {
  std::vector<asio::any_io_executor> out;
  out.reserve(workers_.size());
  for (const auto& w : workers_) out.push_back(w->context.get_executor());
  return out;
}

void Runtime::stop() {
  for (auto& w : workers_) {
    w->guard.reset();
    w->context.stop();
  }
}

void Runtime::join() {
  for (auto& w : workers_) {
    if (w->thread.joinable() && w->thread.get_id() != std::this_thread::get_id()) w->thread.join();
  }
}

}  // namespace tovrin
