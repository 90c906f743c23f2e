/*
 * Covers within(op, limit), which races an awaitable against a deadline and yields an optional:
 * the value if op finishes first, or empty if the deadline does. An exception from op is rethrown
 * as soon as op fails, and cancelling the caller ends both with a system_error. answer_after sets
 * its flag only after its sleep completes, so the flag shows whether a losing op was stopped at
 * its wait.
 */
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
#include <chrono>
#include <future>
#include <stdexcept>

namespace tovrin {
namespace {

using namespace std::chrono_literals;

// resumed is set only if sleep_for completes, so a cancellation during the sleep leaves it false.
asio::awaitable<int> answer_after(Clock::duration d, int value, std::atomic<bool>& resumed) {
  co_await sleep_for(d);
  resumed = true;
  co_return value;
}

asio::awaitable<int> fail_after(Clock::duration d) {
  co_await sleep_for(d);
  // Throws only after the sleep, so a failure that arrives before the deadline can be timed.
  throw std::runtime_error("failed");
}

struct Case {
  const char* name;
  Clock::duration answer_in;
  Clock::duration limit;
  bool answered;
};

TEST(Until, TheFirstToFinishWinsAndTheLoserIsCancelledWhereItWaits) {
  Runtime rt(2);
  const Case cases[] = {
      {"the operation first", 1ms, 5s, true},
      {"the deadline first", 5s, 10ms, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> resumed{false};
    const auto started = Clock::now();
    auto outcome = test::run_sync(rt, within(answer_after(c.answer_in, 7, resumed), c.limit));
    // Both cases must finish well under 2s: the 5s answer must not be awaited once its 10ms
    // deadline has passed.
    EXPECT_LT(Clock::now() - started, 2s);
    EXPECT_EQ(outcome.has_value(), c.answered);
    if (outcome) {
      EXPECT_EQ(*outcome, 7);
    }
    // A cancelled operation never runs past the wait where it was cancelled.
    EXPECT_EQ(resumed.load(), c.answered);
  }
}

TEST(Until, AFailingOperationFailsAtOnceNotAtTheDeadline) {
  Runtime rt(2);
  const auto started = Clock::now();
  // The 30s deadline is not awaited: the exception from the failing op ends within at once.
  EXPECT_THROW(test::run_sync(rt, within(fail_after(1ms), 30s)), std::runtime_error);
  EXPECT_LT(Clock::now() - started, 5s);
}

TEST(Until, ACancelledCallerStopsTheOperationAndThrows) {
  Runtime rt(2);
  auto strand = asio::make_strand(rt.executor());
  asio::cancellation_signal signal;
  std::atomic<bool> resumed{false};
  // Both the op and the deadline are 30s away, so only the emitted cancellation can end the call.
  auto done = asio::co_spawn(strand, within(answer_after(30s, 1, resumed), 30s),
                             asio::bind_cancellation_slot(signal.slot(), asio::use_future));
  std::promise<void> emitted;
  asio::post(strand, [&] {
    signal.emit(asio::cancellation_type::terminal);
    emitted.set_value();
  });
  // Waiting for the emit ensures the cancellation has been issued before the future is checked.
  emitted.get_future().wait();
  ASSERT_EQ(done.wait_for(5s), std::future_status::ready);
  EXPECT_THROW(done.get(), boost::system::system_error);
  // The op was cancelled at its sleep and never resumed past it.
  EXPECT_FALSE(resumed.load());
}

}  // namespace
}  // namespace tovrin
