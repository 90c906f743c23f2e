// Runs a coroutine on a runtime and blocks the test thread until it finishes.
#pragma once

#include "runtime/runtime.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <chrono>
#include <future>
#include <stdexcept>

namespace tovrin::test {

template <class T>
T run_sync(asio::any_io_executor ex, asio::awaitable<T> op,
           std::chrono::seconds limit = std::chrono::seconds(60)) {
  auto fut = asio::co_spawn(ex, std::move(op), asio::use_future);
  if (fut.wait_for(limit) != std::future_status::ready) throw std::runtime_error("run_sync: timed out");
  return fut.get();
}

template <class T>
T run_sync(Runtime& rt, asio::awaitable<T> op, std::chrono::seconds limit = std::chrono::seconds(60)) {
  return run_sync(rt.executor(), std::move(op), limit);
}

}  // namespace tovrin::test
