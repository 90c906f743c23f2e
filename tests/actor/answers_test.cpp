/*
 * Covers a batch of answer slots made by actor::answers<int>(n), with a sender side and a receiver
 * side. The sender side fills slots through a fill() handle, or gives one slot a sender of its own
 * with take(). The receiver side waits on one slot with recv_unless_expired, which yields a value,
 * a closed error, or an empty optional once the batch's expiry has been called. Each case settles
 * the batch from a plain thread, both while the wait is parked and before it starts, so every way
 * of settling is checked against both orders.
 */
#include "actor/answers.hpp"
#include "runtime/runtime.hpp"
#include "support/run_sync.hpp"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_future.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <thread>

namespace tovrin {
namespace {

using namespace std::chrono_literals;
using Sender = actor::AnswersSender<int>;
using Receiver = actor::AnswersReceiver<int>;
using Received = std::optional<Result<int, Report<actor::RecvError>>>;

// Collapses a wait's outcome to one string so each case compares with a single EXPECT_EQ: an empty
// optional is "expired", an error result is "closed", and a received 11 becomes "11".
std::string shown(const Received& r) {
  if (!r) return "expired";
  if (!r->ok()) return "closed";
  return std::to_string(r->value());
}

// Waits on slot 1 of a batch of three, while `settle` acts on the batch from another
// thread: once with the wait already parked, once before the wait starts.
TEST(Answers, EachWayOfSettlingASlotReachesItsWait) {
  Runtime rt(2);
  struct Case {
    const char* name;
    std::function<void(Sender&, Receiver&)> settle;
    std::string expected;
  };
  const Case cases[] = {
      {"filled by the batch",
       [](Sender& tx, Receiver&) {
         // One fill handle answers slots 0 and 1; the wait is on slot 1, so it sees 11 and slot
         // 0's value is never read.
         auto fill = tx.fill();
         fill.send(0, 10);
         fill.send(1, 11);
       },
       "11"},
      {"sent by a sender of its own",
       [](Sender& tx, Receiver&) {
         // take(1) hands slot 1 to its own sender, and that sender's send succeeds because the
         // slot is still unanswered and the receiver is alive.
         auto own = tx.take(1);
         EXPECT_TRUE(own.send(21));
       },
       "21"},
      {"the batch's sender dropped", [](Sender& tx, Receiver&) { auto gone = std::move(tx); }, "closed"},
      {"its own sender dropped",
       [](Sender& tx, Receiver&) {
         // The slot's own sender is moved into a local that dies at the end of the lambda without
         // sending, so the wait reports closed even though the batch sender is still alive.
         auto own = tx.take(1);
         auto gone = std::move(own);
       },
       "closed"},
      {"handed on, then the batch dropped, then sent",
       [](Sender& tx, Receiver&) {
         // The slot's own sender outlives the batch sender, so dropping the batch does not close
         // slot 1 and 31 still arrives.
         auto own = tx.take(1);
         { auto gone = std::move(tx); }
         own.send(31);
       },
       "31"},
      {"another slot answered, then the batch expired",
       [](Sender& tx, Receiver& rx) {
         // Answering slot 2 does not settle slot 1, so calling the callable returned by expiry()
         // leaves the wait on slot 1 with an empty optional.
         tx.fill().send(2, 1);
         rx.expiry()();
       },
       "expired"},
      {"answered, then the batch expired",
       [](Sender& tx, Receiver& rx) {
         // A value already in slot 1 wins over a later expiry: the wait reads 41, not "expired".
         tx.fill().send(1, 41);
         rx.expiry()();
       },
       "41"},
  };
  for (const auto& c : cases) {
    // Each case runs twice, once with the wait parked before settling and once with settling
    // first, because the two orders take different paths to the same result.
    for (const bool parked : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (parked ? ", wait parked" : ", wait after"));
      auto batch = actor::answers<int>(3);
      Sender& tx = batch.first;
      Receiver& rx = batch.second;
      if (!parked) {
        c.settle(tx, rx);
        EXPECT_EQ(shown(test::run_sync(rt, rx.recv_unless_expired(1))), c.expected);
        continue;
      }
      // The wait runs on a worker, and use_future lets this thread block on its result.
      auto done = asio::co_spawn(rt.executor(), rx.recv_unless_expired(1), asio::use_future);
      // The sleep gives the coroutine time to reach its wait before settling, so the parked path
      // is likely but not certain to be the one exercised.
      std::this_thread::sleep_for(10ms);
      // Settling from a separate thread checks the cross-thread wake-up; the join makes sure
      // settling has finished before the result is checked.
      std::thread other([&] { c.settle(tx, rx); });
      other.join();
      // The 5s bound turns a lost wake-up into a test failure instead of a hang.
      ASSERT_EQ(done.wait_for(5s), std::future_status::ready);
      EXPECT_EQ(shown(done.get()), c.expected);
    }
  }
}

TEST(Answers, ASlotTakesOneValueAndOneSender) {
  auto [tx, rx] = actor::answers<int>(2);
  EXPECT_TRUE(tx.fill().send(0, 1));
  // A slot takes one value: the second send to slot 0 is refused and the receiver later reads 1.
  EXPECT_FALSE(tx.fill().send(0, 2));
  auto own = tx.take(1);
  // A slot gets one sender: after the first take(1), both the second taken sender and the batch's
  // fill are refused for slot 1, and only the first taken sender's 5 gets through.
  auto again = tx.take(1);
  EXPECT_FALSE(tx.fill().send(1, 3));
  EXPECT_FALSE(again.send(4));
  EXPECT_TRUE(own.send(5));
  // A slot beyond the batch, and a sender without a batch, take nothing.
  EXPECT_FALSE(tx.fill().send(2, 6));
  EXPECT_FALSE(tx.take(2).send(7));
  // A default-constructed Sender belongs to no batch, so both of its ways of sending return false.
  Sender none;
  EXPECT_FALSE(none.fill().send(0, 8));
  EXPECT_FALSE(none.take(0).send(9));
  Runtime rt(1);
  EXPECT_EQ(shown(test::run_sync(rt, rx.recv_unless_expired(0))), "1");
  EXPECT_EQ(shown(test::run_sync(rt, rx.recv_unless_expired(1))), "5");
  // Slot 2 lies beyond a batch of two, so waiting on it reports closed at once instead of parking
  // while the sender lives.
  EXPECT_EQ(shown(test::run_sync(rt, rx.recv_unless_expired(2))), "closed");
}

TEST(Answers, ValuesForAReceiverThatLeftAreDropped) {
  auto [tx, rx] = actor::answers<int>(2);
  auto own = tx.take(1);
  { auto gone = std::move(rx); }
  // Once the receiver is gone, both the batch's fill and a slot's own sender have their sends
  // refused.
  EXPECT_FALSE(tx.fill().send(0, 1));
  EXPECT_FALSE(own.send(2));
}

// The first of two parked waits leaves before the second, and a third wait parks in
// the place it left.
TEST(Answers, OneFillWakesEveryParkedWait) {
  Runtime rt(2);
  auto [tx, rx] = actor::answers<int>(3);
  auto first = asio::co_spawn(rt.executor(), rx.recv_unless_expired(0), asio::use_future);
  std::this_thread::sleep_for(10ms);
  auto last = asio::co_spawn(rt.executor(), rx.recv_unless_expired(2), asio::use_future);
  std::this_thread::sleep_for(10ms);
  {
    // Both sends go through one fill handle, which is destroyed at the closing brace before either
    // future is checked.
    auto fill = tx.fill();
    fill.send(0, 1);
    fill.send(2, 3);
  }
  ASSERT_EQ(first.wait_for(5s), std::future_status::ready);
  ASSERT_EQ(last.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(shown(first.get()), "1");
  EXPECT_EQ(shown(last.get()), "3");
  // A third wait, on slot 1, starts only after the first two waits have completed.
  auto middle = asio::co_spawn(rt.executor(), rx.recv_unless_expired(1), asio::use_future);
  std::this_thread::sleep_for(10ms);
  tx.fill().send(1, 2);
  ASSERT_EQ(middle.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(shown(middle.get()), "2");
}

TEST(Answers, ACancelledWaitThrowsAndTheSlotCanStillBeRead) {
  Runtime rt(2);
  // The wait and the emit share a strand, because a cancellation_signal must not be emitted while
  // the coroutine it is bound to runs on another thread.
  auto strand = asio::make_strand(rt.executor());
  auto [tx, rx] = actor::answers<int>(1);
  asio::cancellation_signal signal;
  auto done = asio::co_spawn(strand, rx.recv_unless_expired(0),
                             asio::bind_cancellation_slot(signal.slot(), asio::use_future));
  std::this_thread::sleep_for(10ms);
  asio::post(strand, [&] { signal.emit(asio::cancellation_type::terminal); });
  ASSERT_EQ(done.wait_for(5s), std::future_status::ready);
  // Terminal cancellation of the parked wait surfaces as boost::system::system_error from
  // future::get.
  EXPECT_THROW(done.get(), boost::system::system_error);
  // The cancelled wait did not consume slot 0, so a later fill is still read by a fresh wait.
  tx.fill().send(0, 7);
  EXPECT_EQ(shown(test::run_sync(rt, rx.recv_unless_expired(0))), "7");
}

}  // namespace
}  // namespace tovrin
