// Answer slots: the values of one batch of requests, one slot each, sent from one
// actor to one receiver through a single shared state instead of a one-shot channel
// per request. Each slot behaves like a one-shot channel of its own: it gets at most
// one value, and it is closed when its sender goes without one. A wait on a slot ends
// when the slot is settled, when the batch expires, or when the waiter is cancelled.
//
// The batch's sender answers the slots it can at once, several under one lock with
// one wake-up (`fill`), and hands a slot that is answered later to a sender of its own
// (`take`). Dropping the batch's sender closes every slot it still holds.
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
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/container/small_vector.hpp>
#include <boost/system/system_error.hpp>

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tovrin::actor {

namespace detail {

template <class T>
struct AnswersState : std::enable_shared_from_this<AnswersState<T>> {
  enum class Holder : unsigned char { Batch, Own, None };
  struct Slot {
    std::optional<T> value;
    // Who may still send this slot's value: the batch's sender, a sender of its own
    // (taken from the batch), or nobody (it has its value, or it is closed).
    Holder holder = Holder::Batch;
  };
  struct Parked {
    std::size_t index;
    Waiter waiter;
  };
  using Ready = boost::container::small_vector<Waiter, 2>;

  explicit AnswersState(std::size_t n) : slots(n) {}

  std::mutex mutex;
  std::vector<Slot> slots;
  std::vector<Parked> parked;
  bool receiver_alive = true;
  bool expired = false;

  // Under the lock: moves the waiter of slot `index`, if any, to `ready`.
  void unpark(std::size_t index, Ready& ready) {
    for (auto it = parked.begin(); it != parked.end(); ++it) {
      if (it->index == index) {
        ready.push_back(std::move(it->waiter));
        parked.erase(it);
        return;
      }
    }
  }

  // Under the lock: settles slot `index` with `value` (none: closes it). False when
  // nobody will read it.
  bool settle(std::size_t index, std::optional<T> value, Ready& ready) {
    Slot& slot = slots[index];
    slot.holder = Holder::None;
    if (!receiver_alive) return false;
    const bool delivered = value.has_value();
    slot.value = std::move(value);
    unpark(index, ready);
    return delivered;
  }

  static void wake(Ready& ready, boost::system::error_code ec = {}) {
    for (Waiter& w : ready) std::move(w).complete(ec);
  }

  void expire() {
    Ready ready;
    {
      std::lock_guard lock(mutex);
      expired = true;
      for (Parked& p : parked) ready.push_back(std::move(p.waiter));
      parked.clear();
    }
    wake(ready, asio::error::operation_aborted);
  }

  void cancel_wait(std::size_t index) {
    Ready ready;
    {
      std::lock_guard lock(mutex);
      unpark(index, ready);
    }
    wake(ready, asio::error::operation_aborted);
  }

  std::optional<T> try_take(std::size_t index) {
    std::lock_guard lock(mutex);
    Slot& slot = slots[index];
    if (!slot.value) return std::nullopt;
    std::optional<T> v = std::move(slot.value);
    slot.value.reset();
    return v;
  }

  template <class Token>
  auto async_wait(std::size_t index, Token&& token) {
    return asio::async_initiate<Token, void(boost::system::error_code)>(
        [state = this->shared_from_this(), index](auto handler) {
          auto slot = asio::get_associated_cancellation_slot(handler);
          std::unique_lock lock(state->mutex);
          const Slot& s = state->slots[index];
          if (s.value || s.holder == Holder::None || state->expired) {
            const boost::system::error_code ec = s.value || !state->expired ? boost::system::error_code{}
                                                                            : asio::error::operation_aborted;
            lock.unlock();
            Waiter(std::move(handler)).post(ec);
            return;
          }
          state->parked.push_back(Parked{index, Waiter(std::move(handler))});
          if (slot.is_connected()) {
            slot.assign([weak = std::weak_ptr<AnswersState>(state), index](asio::cancellation_type) {
              if (auto s = weak.lock()) s->cancel_wait(index);
            });
          }
        },
        token);
  }
};

}  // namespace detail

// The sender of one slot, taken from the batch; like a one-shot sender.
template <class T>
class AnswerSender {
 public:
  AnswerSender() = default;
  AnswerSender(std::shared_ptr<detail::AnswersState<T>> s, std::size_t index) : state_(std::move(s)), index_(index) {}
  AnswerSender(AnswerSender&& other) noexcept
      : state_(std::move(other.state_)), index_(other.index_) {}
  AnswerSender& operator=(AnswerSender&& other) noexcept {
    if (this != &other) {
      settle(std::nullopt);
      state_ = std::move(other.state_);
      index_ = other.index_;
    }
    return *this;
  }
  ~AnswerSender() { settle(std::nullopt); }

  // Delivers the value; false (and the value is dropped) when the receiver is gone.
  bool send(T value) { return settle(std::optional<T>(std::move(value))); }

 private:
  bool settle(std::optional<T> value) {
    if (!state_) return false;
    auto s = std::move(state_);
    typename detail::AnswersState<T>::Ready ready;
    bool delivered = false;
    {
      std::lock_guard lock(s->mutex);
      delivered = s->settle(index_, std::move(value), ready);
    }
    detail::AnswersState<T>::wake(ready);
    return delivered;
  }

  std::shared_ptr<detail::AnswersState<T>> state_;
  std::size_t index_ = 0;
};

// The sending end of the batch: every slot it has not answered, closed, or handed on.
template <class T>
class AnswersSender {
 public:
  using State = detail::AnswersState<T>;

  AnswersSender() = default;
  explicit AnswersSender(std::shared_ptr<State> s) : state_(std::move(s)) {}
  AnswersSender(AnswersSender&&) noexcept = default;
  AnswersSender& operator=(AnswersSender&& other) noexcept {
    if (this != &other) {
      close_held();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~AnswersSender() { close_held(); }

  std::size_t size() const { return state_ ? state_->slots.size() : 0; }

  // Answers several slots under one lock; their waiters wake when the Fill ends.
  class Fill {
   public:
    explicit Fill(State* s) : state_(s) {
      if (state_ != nullptr) lock_ = std::unique_lock(state_->mutex);
    }
    Fill(const Fill&) = delete;
    Fill& operator=(const Fill&) = delete;
    ~Fill() {
      if (lock_.owns_lock()) lock_.unlock();
      State::wake(ready_);
    }

    // Delivers slot `index`'s value, once and only while the batch still holds it;
    // false when the value is dropped.
    bool send(std::size_t index, T value) {
      if (state_ == nullptr || index >= state_->slots.size()) return false;
      if (state_->slots[index].holder != State::Holder::Batch) return false;
      return state_->settle(index, std::optional<T>(std::move(value)), ready_);
    }

   private:
    State* state_;
    std::unique_lock<std::mutex> lock_;
    typename State::Ready ready_;
  };

  Fill fill() { return Fill(state_.get()); }

  // Hands slot `index` to a sender of its own; an empty sender when the batch no
  // longer holds it.
  AnswerSender<T> take(std::size_t index) {
    if (!state_ || index >= state_->slots.size()) return {};
    std::lock_guard lock(state_->mutex);
    auto& slot = state_->slots[index];
    if (slot.holder != State::Holder::Batch) return {};
    slot.holder = State::Holder::Own;
    return AnswerSender<T>(state_, index);
  }

 private:
  void close_held() {
    if (!state_) return;
    auto s = std::move(state_);
    typename State::Ready ready;
    {
      std::lock_guard lock(s->mutex);
      for (std::size_t i = 0; i < s->slots.size(); ++i) {
        if (s->slots[i].holder == State::Holder::Batch) s->settle(i, std::nullopt, ready);
      }
    }
    State::wake(ready);
  }

  std::shared_ptr<State> state_;
};

// The receiving end: one waiter per slot at a time.
template <class T>
class AnswersReceiver {
 public:
  using State = detail::AnswersState<T>;

  AnswersReceiver() = default;
  explicit AnswersReceiver(std::shared_ptr<State> s) : state_(std::move(s)) {}
  AnswersReceiver(AnswersReceiver&&) noexcept = default;
  AnswersReceiver& operator=(AnswersReceiver&& other) noexcept {
    if (this != &other) {
      release();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~AnswersReceiver() { release(); }

  std::size_t size() const { return state_ ? state_->slots.size() : 0; }

  // Waits for slot `index`'s value, or until the batch expires (see `expiry`): none
  // then, though a value that arrived by then still counts. Closed when the slot's
  // sender went without a value. Throws when the caller is cancelled. `this` must
  // outlive the awaitable.
  asio::awaitable<std::optional<Result<T, Report<RecvError>>>> recv_unless_expired(std::size_t index) {
    using Out = std::optional<Result<T, Report<RecvError>>>;
    if (!state_ || index >= state_->slots.size()) co_return Out(fail(Report<RecvError>(RecvError::Closed)));
    if (auto v = state_->try_take(index)) co_return Out(std::move(*v));
    auto [ec] = co_await state_->async_wait(index, asio::as_tuple(asio::use_awaitable));
    auto value = state_->try_take(index);
    auto ended = co_await detail::after_parked_wait(value, ec);
    co_return ended;
  }

  // A callable that expires the batch: every parked wait ends, and one that starts
  // later ends at once. It holds the batch weakly, so calling it after the batch is
  // gone does nothing.
  auto expiry() const {
    return [weak = std::weak_ptr<State>(state_)] {
      if (auto s = weak.lock()) s->expire();
    };
  }

 private:
  void release() {
    if (!state_) return;
    auto s = std::move(state_);
    std::lock_guard lock(s->mutex);
    s->receiver_alive = false;
    for (auto& slot : s->slots) slot.value.reset();
  }

  std::shared_ptr<State> state_;
};

// A batch of `n` answer slots.
template <class T>
std::pair<AnswersSender<T>, AnswersReceiver<T>> answers(std::size_t n) {
  auto s = std::make_shared<detail::AnswersState<T>>(n);
  return {AnswersSender<T>(s), AnswersReceiver<T>(s)};
}

}  // namespace tovrin::actor
