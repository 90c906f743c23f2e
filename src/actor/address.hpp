// Address<A>: the cloneable handle of one actor. Typed requests go in and typed
// replies come back; one-way messages go in without a reply. The last copy dropped
// closes the mailbox, and the actor ends once its queues are drained.
//
// A request message type M names its reply as `using Reply = ...;`. A handler of M
// is `Reply handle(M)` or `asio::awaitable<Reply> handle(M)` on the actor. When the
// asker stops waiting, the handler is abandoned at the point where it waits, unless
// M declares `static constexpr bool kRunToEnd = true;`. A request whose asker left
// before it started is skipped.
#pragma once

#include "actor/detail/mailbox.hpp"
#include "actor/errors.hpp"
#include "actor/oneshot.hpp"
#include "report/report.hpp"
#include "report/result.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>

#include <chrono>
#include <concepts>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace tovrin::actor {

using AskReport = Report<AskError>;
using Clock = std::chrono::steady_clock;

template <class M>
concept RequestMessage = requires { typename M::Reply; };

template <class M>
constexpr bool runs_to_end() {
  if constexpr (requires { M::kRunToEnd; }) {
    return M::kRunToEnd;
  } else {
    return false;
  }
}

namespace detail {

template <class T>
struct IsAwaitable : std::false_type {};
template <class T, class E>
struct IsAwaitable<asio::awaitable<T, E>> : std::true_type {};

template <class A, class M>
struct RequestEnvelope final : Envelope<A> {
  RequestEnvelope(M m, OneshotSender<typename M::Reply> r) : msg(std::move(m)), reply(std::move(r)) {}

  bool abandoned() const override { return reply.is_closed(); }
  void refuse() override { reply.refuse(); }
  void on_abandon(std::function<void()> cb) override {
    if constexpr (!runs_to_end<M>()) reply.on_receiver_gone(std::move(cb));
  }
  // Calls the handler, awaiting it when it is a coroutine, and sends its reply.
  asio::awaitable<void> run(A& actor) override {
    if constexpr (IsAwaitable<decltype(actor.handle(std::move(msg)))>::value) {
      auto value = co_await actor.handle(std::move(msg));
      reply.send(std::move(value));
    } else {
      reply.send(actor.handle(std::move(msg)));
    }
  }

  M msg;
  OneshotSender<typename M::Reply> reply;
};

template <class A, class M>
struct OnewayEnvelope final : Envelope<A> {
  explicit OnewayEnvelope(M m) : msg(std::move(m)) {}
  asio::awaitable<void> run(A& actor) override {
    if constexpr (IsAwaitable<decltype(actor.handle(std::move(msg)))>::value) {
      co_await actor.handle(std::move(msg));
    } else {
      actor.handle(std::move(msg));
    }
  }
  M msg;
};

// The strong handle behind every copy of an address; its end closes the mailbox.
template <class A>
struct Handle {
  explicit Handle(std::shared_ptr<Mailbox<A>> m) : mailbox(std::move(m)) {}
  ~Handle() { mailbox->close(); }
  std::shared_ptr<Mailbox<A>> mailbox;
};

}  // namespace detail

template <class A>
class Address {
 public:
  Address() = default;
  explicit Address(std::shared_ptr<detail::Handle<A>> h) : handle_(std::move(h)) {}

  // Sends `msg` and waits for its reply. While the mailbox is full the request waits
  // for room behind the others and moves in by itself; the asker waits only once, for
  // the reply.
  template <RequestMessage M>
  asio::awaitable<Result<typename M::Reply, AskReport>> ask(M msg) const {
    auto [tx, rx] = oneshot<typename M::Reply>();
    std::uint64_t wait_id = 0;
    if (push(std::move(msg), std::move(tx), wait_id) == detail::PushResult::Closed) {
      co_return fail(AskReport(AskError::MailboxClosed));
    }
    auto reply = co_await rx.recv();
    if (!reply) co_return fail(AskReport(rx.refused() ? AskError::MailboxClosed : AskError::ReplyDropped));
    co_return std::move(reply).value();
  }

  // As `ask`, with the whole exchange (the wait for room and for the reply) before
  // `deadline`: none when the deadline came first, and the asker is then gone. One
  // timer covers both waits, set only when the reply is not there at once.
  template <RequestMessage M>
  asio::awaitable<std::optional<Result<typename M::Reply, AskReport>>> ask_until(M msg,
                                                                                Clock::time_point deadline) const {
    using Out = std::optional<Result<typename M::Reply, AskReport>>;
    auto [tx, rx] = oneshot<typename M::Reply>();
    std::uint64_t wait_id = 0;
    const detail::PushResult pushed = push(std::move(msg), std::move(tx), wait_id);
    if (pushed == detail::PushResult::Closed) co_return Out(fail(AskReport(AskError::MailboxClosed)));
    std::optional<asio::steady_timer> timer;
    if (!rx.is_terminated()) {
      std::weak_ptr<detail::Mailbox<A>> waiting;
      if (pushed == detail::PushResult::Full) waiting = handle_->mailbox;
      timer.emplace(co_await asio::this_coro::executor, deadline);
      timer->async_wait([expire = rx.expiry(), waiting, wait_id](boost::system::error_code ec) {
        if (ec) return;
        // The wait ends as timed out first; only then is the request taken out of the
        // line for room, which drops its reply sender.
        expire();
        if (auto m = waiting.lock()) m->cancel_room_wait(wait_id);
      });
    }
    auto reply = co_await rx.recv_unless_expired();
    if (!reply) co_return std::nullopt;
    if (!*reply) co_return Out(fail(AskReport(rx.refused() ? AskError::MailboxClosed : AskError::ReplyDropped)));
    co_return Out(std::move(*reply).value());
  }

  // Queues a one-way message; false when the mailbox is closed.
  template <class M>
  bool tell(M msg) const {
    if (!handle_) return false;
    return handle_->mailbox->push_oneway(std::make_unique<detail::OnewayEnvelope<A, M>>(std::move(msg)));
  }

  // True once the actor has ended or is ending.
  bool is_closed() const { return !handle_ || handle_->mailbox->is_closed(); }

  // Ends the actor after the message it is handling; queued messages are dropped.
  void stop() const {
    if (handle_) handle_->mailbox->stop();
  }

  explicit operator bool() const { return handle_ != nullptr; }
  bool same_actor(const Address& other) const {
    return handle_ && other.handle_ && handle_->mailbox == other.handle_->mailbox;
  }

 private:
  // Queues `msg` with its reply sender, or lines it up for room (setting `wait_id`).
  template <RequestMessage M>
  detail::PushResult push(M msg, OneshotSender<typename M::Reply> reply, std::uint64_t& wait_id) const {
    if (!handle_) return detail::PushResult::Closed;
    detail::EnvelopePtr<A> env = std::make_unique<detail::RequestEnvelope<A, M>>(std::move(msg), std::move(reply));
    return handle_->mailbox->push_request_or_wait(std::move(env), wait_id);
  }

  std::shared_ptr<detail::Handle<A>> handle_;
};

}  // namespace tovrin::actor
