// One-shot channels: a single value from one sender to one receiver.
//
// The sender learns when the receiver is gone (`is_closed`, and an optional callback
// the actor runtime uses to abandon a handler whose asker stopped waiting). The
// receiver learns when the sender went away without a value (RecvError::Closed).
// A receive that is cancelled while it waits throws, so the code after it never runs.
#pragma once

#include "actor/detail/parked_receive.hpp"
#include "actor/detail/waiter.hpp"
#include "actor/errors.hpp"
#include "report/result.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

#include <chrono>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tovrin::actor {

namespace detail {

template <class T>
struct OneshotState : std::enable_shared_from_this<OneshotState<T>> {
  std::mutex mutex;
  std::optional<T> value;
  bool sender_alive = true;
  bool receiver_alive = true;
  std::optional<Waiter> waiter;
  std::function<void()> on_receiver_gone;
  // The receiver's deadline passed: a wait that is parked ends, and one that starts
  // later ends at once.
  bool expired = false;
  // The sender went away because its message was never delivered.
  bool refused = false;

  void expire() {
    std::unique_lock lock(mutex);
    expired = true;
    if (!waiter) return;
    Waiter h = std::move(*waiter);
    waiter.reset();
    lock.unlock();
    complete(std::move(h), asio::error::operation_aborted);
  }

  void cancel_wait() {
    std::unique_lock lock(mutex);
    if (!waiter) return;
    Waiter h = std::move(*waiter);
    waiter.reset();
    lock.unlock();
    complete(std::move(h), asio::error::operation_aborted);
  }

  template <class Token>
  auto async_wait(Token&& token) {
    return asio::async_initiate<Token, void(boost::system::error_code)>(
        [self = this->shared_from_this()](auto handler) {
          auto slot = asio::get_associated_cancellation_slot(handler);
          std::unique_lock lock(self->mutex);
          if (self->value || !self->sender_alive || self->expired) {
            const boost::system::error_code ec = self->value || !self->expired ? boost::system::error_code{}
                                                                               : asio::error::operation_aborted;
            lock.unlock();
            Waiter(std::move(handler)).post(ec);
            return;
          }
          self->waiter.emplace(std::move(handler));
          if (slot.is_connected()) {
            slot.assign([weak = std::weak_ptr<OneshotState>(self)](asio::cancellation_type) {
              if (auto s = weak.lock()) s->cancel_wait();
            });
          }
        },
        token);
  }
};

}  // namespace detail

template <class T>
class OneshotSender {
 public:
  OneshotSender() = default;
  explicit OneshotSender(std::shared_ptr<detail::OneshotState<T>> s) : state_(std::move(s)) {}
  OneshotSender(OneshotSender&&) noexcept = default;
  OneshotSender& operator=(OneshotSender&& other) noexcept {
    if (this != &other) {
      release();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~OneshotSender() { release(); }

  // Delivers the value; false (and the value is dropped) when the receiver is gone.
  bool send(T value) {
    if (!state_) return false;
    auto s = std::move(state_);
    std::unique_lock lock(s->mutex);
    s->sender_alive = false;
    // The value is out: the receiver's end no longer concerns the sender.
    s->on_receiver_gone = nullptr;
    if (!s->receiver_alive) return false;
    s->value.emplace(std::move(value));
    auto waiter = std::move(s->waiter);
    s->waiter.reset();
    lock.unlock();
    detail::complete(waiter);
    return true;
  }

  // Drops the channel as never delivered: the receiver's wait ends, and `refused`
  // tells it why.
  void refuse() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      state_->refused = true;
    }
    release();
  }

  // True when nobody waits for the value any more.
  bool is_closed() const {
    if (!state_) return true;
    std::lock_guard lock(state_->mutex);
    return !state_->receiver_alive;
  }

  // Runs `callback` (on the receiver's thread, or at once) when the receiver goes away.
  void on_receiver_gone(std::function<void()> callback) {
    if (!state_) return;
    std::unique_lock lock(state_->mutex);
    if (!state_->receiver_alive) {
      lock.unlock();
      callback();
      return;
    }
    state_->on_receiver_gone = std::move(callback);
  }

 private:
  void release() {
    if (!state_) return;
    auto s = std::move(state_);
    std::unique_lock lock(s->mutex);
    s->sender_alive = false;
    s->on_receiver_gone = nullptr;
    auto waiter = std::move(s->waiter);
    s->waiter.reset();
    lock.unlock();
    detail::complete(waiter);
  }

  std::shared_ptr<detail::OneshotState<T>> state_;
};

template <class T>
class OneshotReceiver {
 public:
  OneshotReceiver() = default;
  explicit OneshotReceiver(std::shared_ptr<detail::OneshotState<T>> s) : state_(std::move(s)) {}
  OneshotReceiver(OneshotReceiver&&) noexcept = default;
  OneshotReceiver& operator=(OneshotReceiver&& other) noexcept {
    if (this != &other) {
      release();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~OneshotReceiver() { release(); }

  // Waits for the value. Throws when the wait is cancelled.
  asio::awaitable<Result<T, Report<RecvError>>> recv() {
    if (!state_) co_return fail(Report<RecvError>(RecvError::Closed));
    if (auto v = try_take()) co_return std::move(*v);
    co_await state_->async_wait(asio::use_awaitable);
    if (auto v = try_take()) co_return std::move(*v);
    co_return fail(Report<RecvError>(RecvError::Closed));
  }

  // Waits for the value until `deadline`: none when the deadline came first, though a
  // value that arrived by then still counts. Only a wait that really parks sets a
  // timer. Throws when the caller is cancelled.
  asio::awaitable<std::optional<Result<T, Report<RecvError>>>> recv_until(std::chrono::steady_clock::time_point deadline) {
    using Out = std::optional<Result<T, Report<RecvError>>>;
    if (!state_) co_return Out(fail(Report<RecvError>(RecvError::Closed)));
    if (auto v = try_take()) co_return Out(std::move(*v));
    asio::steady_timer timer(co_await asio::this_coro::executor, deadline);
    timer.async_wait([expire = expiry()](boost::system::error_code ec) {
      if (!ec) expire();
    });
    co_return co_await recv_unless_expired();
  }

  // Waits for the value, or until the channel's expiry (see `expiry`) is called:
  // none then, though a value that arrived by then still counts. Throws when the
  // caller is cancelled.
  asio::awaitable<std::optional<Result<T, Report<RecvError>>>> recv_unless_expired() {
    using Out = std::optional<Result<T, Report<RecvError>>>;
    if (!state_) co_return Out(fail(Report<RecvError>(RecvError::Closed)));
    if (auto v = try_take()) co_return Out(std::move(*v));
    auto [ec] = co_await state_->async_wait(asio::as_tuple(asio::use_awaitable));
    auto value = try_take();
    auto ended = co_await detail::after_parked_wait(value, ec);
    co_return ended;
  }

  // A callable that expires the channel for this receiver: a wait that is parked ends,
  // and one that starts later ends at once. It holds the channel weakly, so calling it
  // after the channel is gone does nothing.
  auto expiry() const {
    return [weak = std::weak_ptr<detail::OneshotState<T>>(state_)] {
      if (auto s = weak.lock()) s->expire();
    };
  }

  // The value when it has already arrived.
  std::optional<T> try_take() {
    if (!state_) return std::nullopt;
    std::lock_guard lock(state_->mutex);
    if (!state_->value) return std::nullopt;
    std::optional<T> v = std::move(state_->value);
    state_->value.reset();
    return v;
  }

  // True when the sender refused the channel: its message was never delivered.
  bool refused() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return state_->refused;
  }

  // True when the value has arrived or can never arrive.
  bool is_terminated() const {
    if (!state_) return true;
    std::lock_guard lock(state_->mutex);
    return state_->value.has_value() || !state_->sender_alive;
  }

  bool valid() const { return state_ != nullptr; }

 private:
  void release() {
    if (!state_) return;
    auto s = std::move(state_);
    std::unique_lock lock(s->mutex);
    s->receiver_alive = false;
    auto callback = std::move(s->on_receiver_gone);
    s->on_receiver_gone = nullptr;
    lock.unlock();
    if (callback) callback();
  }

  std::shared_ptr<detail::OneshotState<T>> state_;
};

template <class T>
std::pair<OneshotSender<T>, OneshotReceiver<T>> oneshot() {
  auto s = std::make_shared<detail::OneshotState<T>>();
  return {OneshotSender<T>(s), OneshotReceiver<T>(s)};
}

}  // namespace tovrin::actor
