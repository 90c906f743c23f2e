// How a receive ends whose wait parked and came back without the value: closed when
// the wait ended normally (the sender went), none when it was cut short by the
// channel's expiry, and an exception when the caller itself was cancelled.
#pragma once

#include "actor/errors.hpp"
#include "report/result.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_state.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/system/system_error.hpp>

#include <optional>
#include <utility>

namespace tovrin::actor::detail {

// `value`: what the channel held once the wait was over. The caller keeps it alive
// until the awaitable is done.
template <class T>
boost::asio::awaitable<std::optional<Result<T, Report<RecvError>>>> after_parked_wait(std::optional<T>& value,
                                                                                      boost::system::error_code ec) {
  using Out = std::optional<Result<T, Report<RecvError>>>;
  if (value) co_return Out(std::move(*value));
  if (!ec) co_return Out(fail(Report<RecvError>(RecvError::Closed)));
  boost::asio::cancellation_state cancel = co_await boost::asio::this_coro::cancellation_state;
  if (cancel.cancelled() != boost::asio::cancellation_type::none) throw boost::system::system_error(ec);
  co_return std::nullopt;
}

}  // namespace tovrin::actor::detail
