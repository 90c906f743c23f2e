// Time-outs around awaitables: the operation races a timer; the first to finish wins
// and the loser is cancelled at the point where it waits.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <boost/system/system_error.hpp>

#include <chrono>
#include <exception>
#include <optional>

namespace tovrin {

namespace asio = boost::asio;

using Clock = std::chrono::steady_clock;

// Runs `op` until `deadline`; none when the deadline came first. The timer is waited
// on directly, so neither its expiry nor its cancellation costs an exception. When the
// caller itself is cancelled, the cancellation goes on to the operation and the wait
// throws, as every cancelled wait does.
template <class T>
asio::awaitable<std::optional<T>> until(asio::awaitable<T> op, Clock::time_point deadline) {
  auto ex = co_await asio::this_coro::executor;
  asio::steady_timer timer(ex, deadline);
  auto [order, error, value, timer_ec] =
      co_await asio::experimental::make_parallel_group(asio::co_spawn(ex, std::move(op), asio::deferred),
                                                       timer.async_wait(asio::deferred))
          .async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
  if (order[0] == 0) {
    if (error) std::rethrow_exception(error);
    co_return std::optional<T>(std::move(value));
  }
  // The timer ended first: expired, or cancelled along with the caller.
  if (timer_ec) throw boost::system::system_error(timer_ec);
  co_return std::nullopt;
}

template <class T>
asio::awaitable<std::optional<T>> within(asio::awaitable<T> op, Clock::duration limit) {
  return until(std::move(op), Clock::now() + limit);
}

// Sleeps on a runtime timer.
inline asio::awaitable<void> sleep_for(Clock::duration d) {
  asio::steady_timer timer(co_await asio::this_coro::executor, d);
  co_await timer.async_wait(asio::use_awaitable);
}

}  // namespace tovrin
