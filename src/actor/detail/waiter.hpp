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
#include <type_traits>
#include <utility>

namespace tovrin::actor {
namespace asio = boost::asio;
}

namespace tovrin::actor::detail {

class Waiter {
 public:
  template <class Handler>
    requires(!std::is_same_v<std::remove_cvref_t<Handler>, Waiter>)
  explicit Waiter(Handler&& handler)
      : executor_(asio::get_associated_executor(handler)), handler_(std::forward<Handler>(handler)) {}

  Waiter(Waiter&&) noexcept = default;
  Waiter(const Waiter&) = delete;
  Waiter& operator=(const Waiter&) = delete;

  // Asio's own move assignment of a type-erased handler (1.81) wraps its source in
  // one more handler, which wraps it again, without end; so the handlers are swapped
  // here, and the one this waiter held goes with `dropped`.
  Waiter& operator=(Waiter&& other) noexcept {
    if (this == &other) return *this;
    asio::any_completion_handler<void(boost::system::error_code)> dropped;
    dropped.swap(handler_);
    handler_.swap(other.handler_);
    executor_ = std::move(other.executor_);
    return *this;
  }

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
