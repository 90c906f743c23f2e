// A parked completion handler of one asynchronous wait, completed from any thread.
#pragma once

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/associated_executor.hpp>
#include <boost/asio/execution.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/asio/require.hpp>
#include <boost/system/error_code.hpp>

#include <optional>
#include <utility>

namespace tovrin::actor {
namespace asio = boost::asio;
}

namespace tovrin::actor::detail {

class Waiter {
 public:
  template <class Handler>
  explicit Waiter(Handler&& handler)
      : executor_(asio::get_associated_executor(handler)), handler_(std::forward<Handler>(handler)) {}

  // Completes the wait on the handler's own executor: at once on this thread when that
  // executor belongs to this worker and is free or already running here (no hand-off
  // to another thread), else queued there as a continuation of the work at hand.
  // Never call it with a lock held: the awaiting coroutine may resume inside the call,
  // and it runs there until it next waits.
  void complete(boost::system::error_code ec = {}) && {
    auto ex = asio::prefer(executor_, asio::execution::blocking.possibly,
                           asio::execution::relationship.continuation);
    ex.execute([h = std::move(handler_), ec]() mutable { std::move(h)(ec); });
  }

  // Completes the wait later, never inside this call: for a wait that is over as
  // soon as it starts.
  void post(boost::system::error_code ec = {}) && {
    auto ex = asio::prefer(asio::require(executor_, asio::execution::blocking.never),
                           asio::execution::relationship.continuation);
    ex.execute([h = std::move(handler_), ec]() mutable { std::move(h)(ec); });
  }

 private:
  asio::any_io_executor executor_;
  asio::any_completion_handler<void(boost::system::error_code)> handler_;
};

inline void complete(Waiter w, boost::system::error_code ec = {}) { std::move(w).complete(ec); }

inline void complete(std::optional<Waiter>& slot, boost::system::error_code ec = {}) {
  if (!slot) return;
  Waiter w = std::move(*slot);
  slot.reset();
  std::move(w).complete(ec);
}

}  // namespace tovrin::actor::detail
