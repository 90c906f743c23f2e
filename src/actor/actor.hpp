// Actors: one task per actor on the multi-threaded runtime, on a strand of its own,
// taking one message at a time from its two queues and finishing it before the next.
//
//   class Counter : public actor::Actor<Counter> {
//    public:
//     asio::awaitable<void> started();          // optional start hook
//     int handle(Get);                          // a request (Get::Reply = int)
//     asio::awaitable<void> handle(Add);        // a one-way message
//   };
//   auto addr = actor::spawn(executor, Counter{});
#pragma once

#include "actor/address.hpp"
#include "actor/detail/mailbox.hpp"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace tovrin::actor {

namespace detail {
struct Attach;
}

// Optional base of an actor that needs its own address (to hand to tasks it spawns)
// or its executor.
template <class A>
class Actor {
 public:
  // A new strong address of this actor; it keeps the actor alive while it exists.
  Address<A> self() const {
    if (auto h = handle_.lock()) return Address<A>(std::move(h));
    if (auto m = mailbox_.lock()) return Address<A>(std::make_shared<detail::Handle<A>>(std::move(m)));
    return Address<A>();
  }
  // The actor's strand: work posted here runs between its messages.
  asio::any_io_executor executor() const { return executor_; }
  // The runtime beneath the strand: where tasks that the actor spawns run.
  asio::any_io_executor runtime_executor() const { return runtime_executor_; }

 private:
  friend struct detail::Attach;
  std::weak_ptr<detail::Handle<A>> handle_;
  std::weak_ptr<detail::Mailbox<A>> mailbox_;
  asio::any_io_executor executor_;
  asio::any_io_executor runtime_executor_;
};

namespace detail {

// How many messages an actor handles in a row before it lets its thread go.
inline constexpr std::size_t kMessagesPerTurn = 32;

template <class A>
asio::awaitable<void> actor_loop(std::shared_ptr<Mailbox<A>> mailbox, std::unique_ptr<A> actor) {
  if constexpr (requires(A& a) { a.started(); }) {
    try {
      co_await actor->started();
    } catch (const std::exception&) {
    }
    co_await asio::this_coro::reset_cancellation_state();
  }
  std::size_t run = 0;
  for (;;) {
    // Replies resume their askers in place, so an actor that keeps getting messages
    // can go on for ever inside one scheduler turn of its thread, while work queued
    // on that thread waits for the turn to end. Every so many messages the loop
    // gives its thread back.
    if (++run > kMessagesPerTurn) {
      run = 0;
      co_await asio::post(mailbox->strand(), asio::use_awaitable);
    }
    EnvelopePtr<A> env = mailbox->try_pop();
    if (!env) {
      if (mailbox->finished()) break;
      co_await mailbox->async_wait_message(asio::use_awaitable);
      run = 0;
      continue;
    }
    if (env->abandoned()) continue;
    const std::uint64_t id = env->seq;
    mailbox->current = id;
    env->on_abandon([weak = std::weak_ptr<Mailbox<A>>(mailbox), id] {
      auto m = weak.lock();
      if (!m) return;
      asio::post(m->strand(), [m, id] {
        if (m->current != id) return;
        if (auto signal = m->handler_signal.lock()) signal->emit(asio::cancellation_type::terminal);
      });
    });
    try {
      co_await env->run(*actor);
    } catch (const std::exception&) {
      // An abandoned or failed handler: its reply sender is dropped with the envelope.
    }
    mailbox->current = 0;
    env.reset();
    co_await asio::this_coro::reset_cancellation_state();
  }
  // The actor's state, and with it every resource it owns, is released here.
  actor.reset();
}

struct Attach {
  template <class A>
  static void to(Actor<A>& a, const std::shared_ptr<Handle<A>>& h, const std::shared_ptr<Mailbox<A>>& m) {
    a.handle_ = h;
    a.mailbox_ = m;
    a.executor_ = m->strand();
    a.runtime_executor_ = m->strand().get_inner_executor();
  }
};

}  // namespace detail

// Starts `actor` on `ex` and returns its first address. The start hook runs before
// the first message.
template <class A>
Address<A> spawn(asio::any_io_executor ex, A actor, std::size_t capacity = kMailboxCapacity) {
  auto mailbox = std::make_shared<detail::Mailbox<A>>(ex, capacity);
  auto handle = std::make_shared<detail::Handle<A>>(mailbox);
  auto owned = std::make_unique<A>(std::move(actor));
  if constexpr (std::is_base_of_v<Actor<A>, A>) {
    detail::Attach::to<A>(*owned, handle, mailbox);
  }
  auto signal = std::make_shared<asio::cancellation_signal>();
  mailbox->handler_signal = signal;
  asio::co_spawn(mailbox->strand(), detail::actor_loop<A>(mailbox, std::move(owned)),
                 asio::bind_cancellation_slot(signal->slot(), [signal](std::exception_ptr) {}));
  return Address<A>(std::move(handle));
}

}  // namespace tovrin::actor
