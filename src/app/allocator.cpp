// Allocator settings of the headless back end. It serves bursts of requests (a poll of
// a hundred states holds a few hundred kilobytes while it runs); freed memory goes back
// to the system at once, so that between bursts the process holds its idle set only.
#include "app/allocator.hpp"

#include "runtime/timeout.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <mimalloc.h>

#include <chrono>

namespace tovrin::app {

namespace {

const bool kTuned = [] {
  mi_option_set(mi_option_decommit_delay, 0);
  return true;
}();

constexpr auto kCollectPeriod = std::chrono::milliseconds(500);

// A block freed by another thread goes back to the thread that allocated it only when
// that thread next allocates; a worker that has gone quiet would keep it for ever.
asio::awaitable<void> collect_periodically() {
  for (;;) {
    co_await sleep_for(kCollectPeriod);
    mi_collect(false);
  }
}

}  // namespace

void return_freed_memory(Runtime& runtime) {
  for (const auto& ex : runtime.worker_executors()) asio::co_spawn(ex, collect_periodically(), asio::detached);
}

}  // namespace tovrin::app
