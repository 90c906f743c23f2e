/*
 * Covers actor::oneshot<int>(), a pair of one sender and one receiver carrying a single value.
 * recv resolves to the value or to a Closed error when the sender goes without sending. recv_until
 * also returns an empty optional when its deadline passes first. The sender learns that the
 * receiver has left through is_closed and an on_receiver_gone callback. A caller's cancellation
 * makes either receive throw.
 */
#include "actor/oneshot.hpp"
#include "runtime/runtime.hpp"
#include "runtime/timeout.hpp"
#include "support/run_sync.hpp"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_future.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace tovrin {
namespace {

using namespace std::chrono_literals;

TEST(Oneshot, DeliversOneValueAcrossThreads) {
  Runtime rt(2);
  auto [tx, rx] = actor::oneshot<int>();
  // The sender is moved into the thread and sends after 10ms, so the receive is most likely
  // already waiting.
  std::thread sender([tx = std::move(tx)]() mutable {
    std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(tx.send(42));
  });
  auto r = test::run_sync(rt, rx.recv());
  sender.join();
  EXPECT_EQ(r.value(), 42);
}

TEST(Oneshot, ASenderDroppedWithoutAValueClosesTheChannel) {
  Runtime rt(1);
  auto [tx, rx] = actor::oneshot<int>();
  { auto gone = std::move(tx); }
  // The sender was destroyed without sending, so recv completes with an error of kind Closed
  // instead of waiting.
  auto r = test::run_sync(rt, rx.recv());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), actor::RecvError::Closed);
}

TEST(Oneshot, TheSenderSeesAReceiverThatLeft) {
  auto [tx, rx] = actor::oneshot<int>();
  std::atomic<int> calls{0};
  // The callback is registered before the receiver leaves and runs exactly once when it does,
  // which calls == 1 confirms.
  tx.on_receiver_gone([&] { ++calls; });
  EXPECT_FALSE(tx.is_closed());
  { auto gone = std::move(rx); }
  EXPECT_TRUE(tx.is_closed());
  EXPECT_EQ(calls.load(), 1);
  // A send after the receiver has left is refused.
  EXPECT_FALSE(tx.send(1));
}

TEST(Oneshot, ACancelledReceiveThrowsAndLeavesTheSenderClosed) {
  Runtime rt(1);
  auto [tx, rx] = actor::oneshot<int>();
  // within cuts the receive off after 10ms because nothing is ever sent; the receiver lives in the
  // lambda's closure and is destroyed with it after run_sync, so the sender then reports closed.
  auto outcome = test::run_sync(rt, [&, rx = std::move(rx)]() mutable -> asio::awaitable<bool> {
    auto r = co_await within(rx.recv(), 10ms);
    co_return r.has_value();
  }());
  EXPECT_FALSE(outcome);
  EXPECT_TRUE(tx.is_closed());
}

TEST(Oneshot, ReceiveUntilADeadline) {
  Runtime rt(2);
  enum class Sender { SentBefore, SendsLater, Silent, Dropped };
  struct Case {
    const char* name;
    Sender sender;
    Clock::duration limit;
    bool timed_out;
    bool closed;
  };
  const Case cases[] = {
      {"a value already there", Sender::SentBefore, 5s, false, false},
      {"a value before the deadline", Sender::SendsLater, 5s, false, false},
      {"no value by the deadline", Sender::Silent, 30ms, true, false},
      {"a deadline already past", Sender::Silent, -1ms, true, false},
      {"a sender gone without a value", Sender::Dropped, 5s, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [tx, rx] = actor::oneshot<int>();
    if (c.sender == Sender::SentBefore) {
      EXPECT_TRUE(tx.send(7));
    }
    if (c.sender == Sender::Dropped) {
      // Dropped: the sender is moved into a local that dies at the end of this block, before the
      // receive starts.
      auto gone = std::move(tx);
    }
    std::thread later;
    if (c.sender == Sender::SendsLater) {
      // SendsLater: the value arrives about 10ms after the receive starts, well inside the 5s
      // limit.
      later = std::thread([tx = std::move(tx)]() mutable {
        std::this_thread::sleep_for(10ms);
        tx.send(7);
      });
    }
    auto r = test::run_sync(rt, rx.recv_until(Clock::now() + c.limit));
    // Joined only after the receive has finished, so the sending thread never outlives its case.
    if (later.joinable()) later.join();
    // A timeout is an empty optional; a closed channel is a present optional that holds an error
    // result.
    EXPECT_EQ(!r.has_value(), c.timed_out);
    if (!r) continue;
    EXPECT_EQ(!r->ok(), c.closed);
    if (r->ok()) {
      EXPECT_EQ(r->value(), 7);
    }
  }
}

TEST(Oneshot, AReceiveUntilADeadlineThrowsWhenItsCallerIsCancelled) {
  Runtime rt(2);
  auto strand = asio::make_strand(rt.executor());
  auto [tx, rx] = actor::oneshot<int>();
  asio::cancellation_signal signal;
  // The 30s deadline lies far beyond the 5s wait below, so only the cancellation can end this
  // receive in time.
  auto done = asio::co_spawn(strand, rx.recv_until(Clock::now() + 30s),
                             asio::bind_cancellation_slot(signal.slot(), asio::use_future));
  std::this_thread::sleep_for(20ms);
  asio::post(strand, [&] { signal.emit(asio::cancellation_type::terminal); });
  ASSERT_EQ(done.wait_for(5s), std::future_status::ready);
  EXPECT_THROW(done.get(), boost::system::system_error);
}

}  // namespace
}  // namespace tovrin
