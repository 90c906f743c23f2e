/*
 * Exercises ScalesDriverActor against a simulated scale. A GetState ask returns a receiver, and
 * the reading arrives on it later, fetched through a device driver that the actor gets from a
 * factory. The tests cover serving a fresh result from memory, sharing one device reading among
 * concurrent requesters, rebuilding an ended device driver, deadlines, and which ScalesError each
 * failure becomes. The fixture splits the ask (request) from the wait (await), so a test can hold
 * several receivers before any result comes.
 */
#include "scales/driver/scales_driver_actor.hpp"

#include "actor/actor.hpp"
#include "runtime/runtime.hpp"
#include "runtime/timeout.hpp"
#include "scales/gg/gg_driver.hpp"
#include "support/gg_simulator.hpp"
#include "support/run_sync.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <stdexcept>
#include <vector>

namespace tovrin::driver {
namespace {

using namespace std::chrono_literals;
using test::GgReply;
using test::GgSimulator;

// The device driver's pause scaled down from 1 s to 100 ms; its 2 s deadline stays
// real, since readings that succeed never reach it.
constexpr gg::GgTimings kFastDevice{gg::kReplyTimeout, 100ms, gg::kAttempts};

class ScalesDriverActorTest : public ::testing::Test {
 protected:
  // Builds GgDrivers on the simulator's port and keeps their addresses, so a test
  // can end one.
  DriverFactory factory(gg::GgTimings timings = kFastDevice) {
    // The actor calls this factory while tests read built_count from the test thread, so every
    // access to built goes through the mutex.
    return [this, timings] {
      auto address = actor::spawn(rt.executor(), gg::GgDriver(sim.path(), 9600, timings));
      std::lock_guard lock(mutex);
      built.push_back(address);
      return DeviceDriverAddress(address);
    };
  }

  actor::Address<ScalesDriverActor> start(DriverTimings timings = {}, gg::GgTimings device = kFastDevice) {
    return actor::spawn(rt.executor(), ScalesDriverActor(factory(device), timings));
  }

  // Asks for the receiver of one result, without waiting for the result.
  GetState::Reply request(const actor::Address<ScalesDriverActor>& driver) {
    // run_sync waits only for the ask to be answered with a receiver, not for the reading; on
    // failure a default receiver lets the test go on after the expectation is recorded.
    auto receiver = test::run_sync(rt, driver.ask(GetState{}));
    EXPECT_TRUE(receiver.ok());
    return receiver.ok() ? std::move(receiver).value() : GetState::Reply();
  }

  ReadingResult await(GetState::Reply receiver) {
    // The receiver is taken by value, so it lives in the coroutine frame until recv finishes; the
    // ConnectionError fallback only gives callers something to compare.
    auto result = test::run_sync(rt, [](GetState::Reply r) -> asio::awaitable<Result<ReadingResult, Report<actor::RecvError>>> {
      co_return co_await r.recv();
    }(std::move(receiver)));
    EXPECT_TRUE(result.ok()) << "the result never came";
    return result.ok() ? result.value() : ReadingResult(fail(ScalesError::ConnectionError));
  }

  ReadingResult read(const actor::Address<ScalesDriverActor>& driver) { return await(request(driver)); }

  std::size_t built_count() {
    std::lock_guard lock(mutex);
    return built.size();
  }

  // The simulator outlives the runtime, so no driver ever reopens a device path
  // that the system has handed to another pseudo-terminal.
  GgSimulator sim;
  Runtime rt{4};
  std::mutex mutex;
  std::vector<actor::Address<gg::GgDriver>> built;
};

ScalesReading kilograms(double w) { return {w, UnitOfMass::Kilogram}; }

// Freshness is strict: an age equal to the cache time is already stale, so with fifty milliseconds
// 49'999'999 ns is fresh and 50 ms is not.
TEST(ReadingFreshness, FreshMeansStrictlyYoungerThanTheCacheTime) {
  EXPECT_TRUE(is_fresh(0ns, kReadingCacheTime));
  EXPECT_TRUE(is_fresh(49ms, kReadingCacheTime));
  EXPECT_TRUE(is_fresh(49'999'999ns, kReadingCacheTime));
  EXPECT_FALSE(is_fresh(50ms, kReadingCacheTime));
  EXPECT_FALSE(is_fresh(1s + 10ms, kReadingCacheTime));
}

TEST_F(ScalesDriverActorTest, FirstReadingGoesToTheDeviceAndAFreshOneIsServedFromMemory) {
  sim.answer_with({GgSimulator::frame("1.000", "kg")});
  // The cache time is stretched to 1 s so the second read stays fresh however slowly the test
  // runs; the queued 2.000 frame is never requested.
  auto driver = start(DriverTimings{1s, kReadingTimeout});
  EXPECT_EQ(sim.requests(), 0);
  EXPECT_EQ(read(driver).value(), kilograms(1.0));
  EXPECT_EQ(sim.requests(), 1);
  sim.answer_with({GgSimulator::frame("2.000", "kg")});
  EXPECT_EQ(read(driver).value(), kilograms(1.0));
  EXPECT_EQ(sim.requests(), 1);
}

TEST_F(ScalesDriverActorTest, ReadingOlderThanFiftyMillisecondsGoesToTheDevice) {
  sim.answer_with({GgSimulator::frame("1.000", "kg")});
  auto driver = start();
  EXPECT_EQ(read(driver).value(), kilograms(1.0));
  sim.answer_with({GgSimulator::frame("2.000", "kg")});
  std::this_thread::sleep_for(kReadingCacheTime + 10ms);
  EXPECT_EQ(read(driver).value(), kilograms(2.0));
  EXPECT_EQ(sim.requests(), 2);
}

TEST_F(ScalesDriverActorTest, RequestersDuringOneReadingShareItsResult) {
  // The 100 ms answer delay keeps one reading in flight while all three requests arrive; a
  // max_in_flight of 1 shows they never overlapped at the device.
  sim.answer_with({GgSimulator::frame("4.200", "g"), 100ms});
  auto driver = start();
  std::vector<GetState::Reply> receivers;
  for (int i = 0; i < 3; ++i) receivers.push_back(request(driver));
  for (auto& r : receivers) EXPECT_EQ(await(std::move(r)).value(), (ScalesReading{4.2, UnitOfMass::Gram}));
  EXPECT_EQ(sim.requests(), 1);
  EXPECT_EQ(sim.max_in_flight(), 1);
}

TEST_F(ScalesDriverActorTest, RequesterThatStopsWaitingDoesNotDisturbTheOthers) {
  sim.answer_with({GgSimulator::frame("7.000", "kg"), 100ms});
  auto driver = start();
  auto first = request(driver);
  // This requester abandons its receiver after 10 ms while the reading is still in flight; neither
  // it nor the next, dropped one may end the shared reading for first and last.
  const bool gave_up = test::run_sync(rt, [](GetState::Reply r) -> asio::awaitable<bool> {
    auto got = co_await within(r.recv(), 10ms);
    co_return !got.has_value();
  }(request(driver)));
  EXPECT_TRUE(gave_up);
  request(driver);  // dropped at once
  auto last = request(driver);
  EXPECT_EQ(await(std::move(first)).value(), kilograms(7.0));
  EXPECT_EQ(await(std::move(last)).value(), kilograms(7.0));
  EXPECT_EQ(sim.requests(), 1);
}

TEST_F(ScalesDriverActorTest, FailureIsNotServedFromMemory) {
  // A good frame, then one silence per device attempt so the second reading exhausts every
  // attempt, then a good frame for the third reading.
  sim.then({GgSimulator::frame("1.000", "kg")});
  for (int i = 0; i < gg::kAttempts; ++i) sim.then(GgReply::silence());
  sim.answer_with({GgSimulator::frame("3.000", "kg")});
  auto driver = start(DriverTimings{}, gg::GgTimings{500ms, 100ms, gg::kAttempts});
  EXPECT_EQ(read(driver).value(), kilograms(1.0));
  std::this_thread::sleep_for(kReadingCacheTime + 10ms);

  auto failed = read(driver);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), ScalesError::ConnectionError);
  EXPECT_EQ(message(failed.error()), "Error while communicating with scales");
  EXPECT_EQ(built_count(), 1u);  // a running device driver is kept

  // The failure was not kept as a result: the third read sends exactly one new request and gets
  // 3.000.
  const int before = sim.requests();
  EXPECT_EQ(read(driver).value(), kilograms(3.0));
  EXPECT_EQ(sim.requests(), before + 1);
}

TEST_F(ScalesDriverActorTest, EndedDeviceDriverIsRebuiltAndTheNextReadingOpensThePortAfresh) {
  sim.answer_with({GgSimulator::frame("1.000", "kg")});
  // A cache time of 0 ms sends every read to the device; after the stop, one read fails and calls
  // the factory again, and the next read runs on the new driver, opening the port a second time.
  auto driver = start(DriverTimings{0ms, kReadingTimeout});
  ASSERT_TRUE(read(driver).ok());
  ASSERT_EQ(built_count(), 1u);
  built[0].stop();

  auto lost = read(driver);
  ASSERT_FALSE(lost.ok());
  EXPECT_EQ(lost.error(), ScalesError::ConnectionError);
  EXPECT_EQ(built_count(), 2u);

  EXPECT_TRUE(read(driver).ok());
  EXPECT_EQ(sim.opens(), 2);
  EXPECT_EQ(built_count(), 2u);
}

TEST_F(ScalesDriverActorTest, DeviceThatAnswersTooLateTimesOutAndItsFrameServesTheNextReading) {
  // Scaled: the reading deadline is 300 ms and the device answers after 400 ms,
  // while the device driver itself would still wait.
  sim.then({GgSimulator::frame("1.000", "kg"), 400ms});
  sim.answer_with({GgSimulator::frame("2.000", "kg")});
  // With the device driver waiting 5 s, only the actor's 300 ms deadline can end the first
  // reading, giving Timeout without rebuilding the device driver.
  auto driver = start(DriverTimings{kReadingCacheTime, 300ms}, gg::GgTimings{5s, 1s, gg::kAttempts});
  const auto began = Clock::now();
  auto late = read(driver);
  const auto took = Clock::now() - began;
  ASSERT_FALSE(late.ok());
  EXPECT_EQ(late.error(), ScalesError::Timeout);
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 1s);
  EXPECT_EQ(built_count(), 1u);

  std::this_thread::sleep_for(600ms);  // the late frame arrives on the open port
  // The second reading returns the late 1.000 frame, not the scripted 2.000, without reopening the
  // port.
  EXPECT_EQ(read(driver).value(), kilograms(1.0));
  EXPECT_EQ(sim.opens(), 1);
}

TEST_F(ScalesDriverActorTest, NoDeviceDriverAnswersNoConnectionAtOnce) {
  std::atomic<int> calls{0};
  // The factory yields an empty address; both reads answer NoConnection, and the factory is called
  // once across them.
  auto driver = actor::spawn(rt.executor(), ScalesDriverActor([&] {
                               ++calls;
                               return DeviceDriverAddress();
                             }));
  for (int i = 0; i < 2; ++i) {
    auto result = read(driver);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), ScalesError::NoConnection);
  }
  EXPECT_EQ(calls.load(), 1);
}

// A device driver whose handler drops every request without an answer.
struct DroppingDevice {
  ReadDevice::Reply handle(ReadDevice) { throw std::runtime_error("dropped"); }
};

TEST(ScalesDriverActorStandIn, LostAnswerIsAConnectionErrorAndARunningDriverIsKept) {
  Runtime rt{2};
  std::atomic<int> calls{0};
  auto driver = actor::spawn(rt.executor(), ScalesDriverActor([&] {
                               ++calls;
                               return DeviceDriverAddress(actor::spawn(rt.executor(), DroppingDevice{}));
                             }));
  // Outside the fixture, this test asks and receives directly on its own runtime.
  auto result = test::run_sync(rt, [&]() -> asio::awaitable<ReadingResult> {
    auto receiver = co_await driver.ask(GetState{});
    auto r = co_await receiver.value().recv();
    co_return r.value();
  }());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), ScalesError::ConnectionError);
  EXPECT_EQ(calls.load(), 1);
}

}  // namespace
}  // namespace tovrin::driver
