// The mailbox of one actor: a bounded request queue (senders wait while it is full),
// an unbounded one-way queue, and the parked actor loop. Shared by the actor's task
// and every address of it; senders may push from any thread.
#pragma once

#include "actor/detail/waiter.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/strand.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace tovrin::actor {

inline constexpr std::size_t kMailboxCapacity = 16;

namespace detail {

template <class A>
struct Envelope {
  std::uint64_t seq = 0;
  virtual ~Envelope() = default;
  // The asker is gone: the message is skipped when its turn comes.
  virtual bool abandoned() const { return false; }
  // Arms the cancellation of the running handler for when the asker goes away.
  virtual void on_abandon(std::function<void()>) {}
  // The message is dropped undelivered because the mailbox closed.
  virtual void refuse() {}
  virtual asio::awaitable<void> run(A& actor) = 0;
};

template <class A>
using EnvelopePtr = std::unique_ptr<Envelope<A>>;

enum class PushResult { Queued, Full, Closed };

template <class A>
class Mailbox : public std::enable_shared_from_this<Mailbox<A>> {
 public:
  using Strand = asio::strand<asio::any_io_executor>;

  Mailbox(asio::any_io_executor ex, std::size_t capacity)
      : strand_(asio::make_strand(ex)), capacity_(capacity) {}

  const Strand& strand() const { return strand_; }

  // Queues `env` if there is room; else puts it behind the requests that wait for room
  // and sets `wait_id` (by which `cancel_room_wait` finds it). A waiting request moves
  // into the queue in its turn without waking its sender, who waits for the reply
  // meanwhile; one still waiting when the mailbox closes is refused.
  PushResult push_request_or_wait(EnvelopePtr<A> env, std::uint64_t& wait_id) {
    std::unique_lock lock(mutex_);
    if (closed_) return PushResult::Closed;
    if (requests_.size() < capacity_) {
      env->seq = next_seq_++;
      requests_.push_back(std::move(env));
      wake(lock);
      return PushResult::Queued;
    }
    wait_id = next_waiter_id_++;
    room_waiters_.push_back(RoomWaiter{wait_id, std::move(env)});
    return PushResult::Full;
  }

  // One-way messages are never refused for lack of room; false when closed.
  bool push_oneway(EnvelopePtr<A> env) {
    std::unique_lock lock(mutex_);
    if (closed_) return false;
    env->seq = next_seq_++;
    oneway_.push_back(std::move(env));
    wake(lock);
    return true;
  }

  // The next message in order of arrival, or none once the mailbox is closed and
  // drained (or stopped). Called only by the actor loop.
  EnvelopePtr<A> try_pop() {
    std::lock_guard lock(mutex_);
    if (stopped_) return nullptr;
    const bool have_req = !requests_.empty();
    const bool have_one = !oneway_.empty();
    if (!have_req && !have_one) return nullptr;
    EnvelopePtr<A> env;
    if (have_req && (!have_one || requests_.front()->seq < oneway_.front()->seq)) {
      env = std::move(requests_.front());
      requests_.pop_front();
      promote_room_waiter();
    } else {
      env = std::move(oneway_.front());
      oneway_.pop_front();
    }
    return env;
  }

  bool finished() {
    std::lock_guard lock(mutex_);
    return stopped_ || (closed_ && requests_.empty() && oneway_.empty());
  }

  // Parks the actor loop until a message arrives or the mailbox closes.
  template <class Token>
  auto async_wait_message(Token&& token) {
    return asio::async_initiate<Token, void(boost::system::error_code)>(
        [self = this->shared_from_this()](auto handler) {
          std::unique_lock lock(self->mutex_);
          if (self->closed_ || !self->requests_.empty() || !self->oneway_.empty()) {
            lock.unlock();
            Waiter(std::move(handler)).post();
            return;
          }
          self->receiver_.emplace(std::move(handler));
        },
        token);
  }

  // No new messages; what is queued is still handled.
  void close() {
    std::unique_lock lock(mutex_);
    if (closed_) return;
    closed_ = true;
    auto waiters = std::move(room_waiters_);
    room_waiters_.clear();
    wake(lock);
    for (auto& w : waiters) w.env->refuse();
  }

  // No new messages, and the queued ones are dropped: the actor ends after the
  // message it is handling.
  void stop() {
    std::deque<EnvelopePtr<A>> dropped_requests, dropped_oneway;
    {
      std::unique_lock lock(mutex_);
      stopped_ = true;
      dropped_requests = std::move(requests_);
      dropped_oneway = std::move(oneway_);
      requests_.clear();
      oneway_.clear();
    }
    close();
  }

  bool is_closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
  }

  // Ends the wait for room `id`, if it still waits: the request is dropped, and with
  // it its reply sender.
  void cancel_room_wait(std::uint64_t id) {
    EnvelopePtr<A> dropped;
    std::lock_guard lock(mutex_);
    for (auto it = room_waiters_.begin(); it != room_waiters_.end(); ++it) {
      if (it->id != id) continue;
      dropped = std::move(it->env);
      room_waiters_.erase(it);
      return;
    }
  }

  // Strand-only state of the loop: which request runs, and the signal that abandons
  // its handler. The signal belongs to the loop's task (it lives exactly as long as
  // the task's completion), so it is never destroyed on another thread.
  std::uint64_t current = 0;
  std::weak_ptr<asio::cancellation_signal> handler_signal;

 private:
  struct RoomWaiter {
    std::uint64_t id;
    EnvelopePtr<A> env;
  };

  // Resumes the parked loop later, never inside the sender's call: a loop resumed in
  // place would go on taking messages inside the sender's handler and hold the
  // sender's strand (a connection, say) for as long as messages keep coming.
  void wake(std::unique_lock<std::mutex>& lock) {
    if (!receiver_) {
      lock.unlock();
      return;
    }
    Waiter h = std::move(*receiver_);
    receiver_.reset();
    lock.unlock();
    std::move(h).post();
  }

  // Called with the lock held, after a request left the queue: moves the first
  // waiting request in.
  void promote_room_waiter() {
    if (room_waiters_.empty() || closed_) return;
    RoomWaiter w = std::move(room_waiters_.front());
    room_waiters_.pop_front();
    w.env->seq = next_seq_++;
    requests_.push_back(std::move(w.env));
  }

  Strand strand_;
  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::deque<EnvelopePtr<A>> requests_;
  std::deque<EnvelopePtr<A>> oneway_;
  std::deque<RoomWaiter> room_waiters_;
  std::optional<Waiter> receiver_;
  bool closed_ = false;
  bool stopped_ = false;
  std::uint64_t next_seq_ = 1;
  std::uint64_t next_waiter_id_ = 1;
};

}  // namespace detail
}  // namespace tovrin::actor
