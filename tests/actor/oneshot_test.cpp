#include "actor/oneshot.hpp"
#include "runtime/runtime.hpp"
#include "runtime/timeout.hpp"
#include "support/run_sync.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace tovrin {
namespace {

using namespace std::chrono_literals;

TEST(Oneshot, DeliversOneValueAcrossThreads) {
  Runtime rt(2);
  auto [tx, rx] = actor::oneshot<int>();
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
  auto r = test::run_sync(rt, rx.recv());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), actor::RecvError::Closed);
}

TEST(Oneshot, TheSenderSeesAReceiverThatLeft) {
  auto [tx, rx] = actor::oneshot<int>();
  std::atomic<int> calls{0};
  tx.on_receiver_gone([&] { ++calls; });
  EXPECT_FALSE(tx.is_closed());
  { auto gone = std::move(rx); }
  EXPECT_TRUE(tx.is_closed());
  EXPECT_EQ(calls.load(), 1);
  EXPECT_FALSE(tx.send(1));
}

TEST(Oneshot, ACancelledReceiveThrowsAndLeavesTheSenderClosed) {
  Runtime rt(1);
  auto [tx, rx] = actor::oneshot<int>();
  auto outcome = test::run_sync(rt, [&, rx = std::move(rx)]() mutable -> asio::awaitable<bool> {
    auto r = co_await within(rx.recv(), 10ms);
    co_return r.has_value();
  }());
  EXPECT_FALSE(outcome);
  EXPECT_TRUE(tx.is_closed());
}

}  // namespace
}  // namespace tovrin
