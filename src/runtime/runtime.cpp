#include "runtime/runtime.hpp"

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
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
  return std::thread::hardware_concurrency();
}

unsigned worker_count(unsigned requested) {
  if (requested != 0) return requested;
  unsigned n = available_processors();
  return n == 0 ? 1 : n;
}
}  // namespace

Runtime::Runtime(unsigned threads)
    : context_(static_cast<int>(worker_count(threads))), guard_(context_.get_executor()) {
  const unsigned n = worker_count(threads);
  threads_.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    threads_.emplace_back([this] {
      for (;;) {
        try {
          context_.run();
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
}

void Runtime::release() { guard_.reset(); }

void Runtime::stop() {
  guard_.reset();
  context_.stop();
}

void Runtime::join() {
  for (auto& t : threads_) {
    if (t.joinable() && t.get_id() != std::this_thread::get_id()) t.join();
  }
}

}  // namespace tovrin
