#include "scales/gg/gg_driver.hpp"

#include "actor/actor.hpp"
#include "runtime/runtime.hpp"
#include "runtime/timeout.hpp"
#include "support/gg_simulator.hpp"
#include "support/run_sync.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace tovrin::gg {
namespace {

using namespace std::chrono_literals;
using test::GgReply;
using test::GgSimulator;

// The pause scaled down from 1 s to 100 ms. Readings that succeed never wait for
// the 2 s deadline, so it stays real where a test does not reach it.
constexpr GgTimings kShortPause{kReplyTimeout, 100ms, kAttempts};

class GgDriverTest : public ::testing::Test {
 protected:
  actor::Address<GgDriver> start(GgTimings timings = kShortPause) { return start_on(sim.path(), timings); }
  actor::Address<GgDriver> start_on(const std::string& path, GgTimings timings) {
    return actor::spawn(rt.executor(), GgDriver(path, 9600, timings));
  }

  driver::ReadDevice::Reply read(const actor::Address<GgDriver>& driver) {
    auto reply = test::run_sync(rt, driver.ask(driver::ReadDevice{}));
    EXPECT_TRUE(reply.ok());
    return reply.ok() ? std::move(reply).value() : fail(Report(driver::DeviceError::ReadingFailed));
  }

  static double weight(const driver::ReadDevice::Reply& r) { return r.ok() ? r.value().weight : -1.0; }

  // The simulator outlives the runtime, so no driver ever reopens a device path
  // that the system has handed to another pseudo-terminal.
  GgSimulator sim;
  Runtime rt{4};
};

TEST_F(GgDriverTest, ReadsWeightAndUnitAndKeepsThePortOpen) {
  sim.answer_with({GgSimulator::frame("1.234", "lb", '-')});
  auto driver = start();
  EXPECT_EQ(sim.opens(), 0);  // nothing is opened before the first reading
  auto first = read(driver);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.value(), (ScalesReading{-1.234, UnitOfMass::Pound}));
  EXPECT_TRUE(read(driver).ok());
  EXPECT_EQ(sim.requests(), 2);
  EXPECT_EQ(sim.opens(), 1);
  EXPECT_TRUE(sim.is_open());
}

TEST_F(GgDriverTest, ScaleThatNeverAnswersFailsAfterThreeWaitsAndTwoPauses) {
  auto driver = start(GgTimings{});
  const auto began = Clock::now();
  auto reply = read(driver);
  const auto took = Clock::now() - began;
  EXPECT_FALSE(reply.ok());
  EXPECT_GE(took, 8s);
  EXPECT_LT(took, 10s);
  EXPECT_EQ(sim.opens(), 3);
  EXPECT_EQ(sim.requests(), 3);
  EXPECT_FALSE(sim.is_open());
}

TEST_F(GgDriverTest, PathThatNamesNoPortFailsAfterTheTwoPauses) {
  auto driver = start_on("/dev/tovrin-no-such-port", GgTimings{});
  const auto began = Clock::now();
  auto reply = read(driver);
  const auto took = Clock::now() - began;
  EXPECT_FALSE(reply.ok());
  EXPECT_GE(took, 2s);
  EXPECT_LT(took, 3500ms);
}

TEST_F(GgDriverTest, AnswerAfterTheDeadlineIsLostWithTheClosedPort) {
  sim.then({GgSimulator::frame("1.111", "kg"), 2500ms});
  sim.answer_with({GgSimulator::frame("2.222", "kg")});
  auto driver = start(GgTimings{});
  const auto began = Clock::now();
  auto reply = read(driver);
  const auto took = Clock::now() - began;
  EXPECT_EQ(weight(reply), 2.222);
  EXPECT_GE(took, 3s);  // one wait of 2 s and one pause of 1 s
  EXPECT_LT(took, 4500ms);
  EXPECT_EQ(sim.opens(), 2);
  EXPECT_EQ(sim.requests(), 2);
}

TEST_F(GgDriverTest, FrameWithoutUnitIsAskedAgain) {
  sim.then({GgSimulator::frame_without_unit()});
  sim.answer_with({GgSimulator::frame("5.5", "g")});
  auto driver = start();
  EXPECT_EQ(read(driver).value(), (ScalesReading{5.5, UnitOfMass::Gram}));
  EXPECT_EQ(sim.requests(), 2);
  EXPECT_EQ(sim.opens(), 1);
}

TEST_F(GgDriverTest, FramesWithoutUnitKeepTheReadingGoingUntilTheAskerLeaves) {
  // Each answer comes well inside the 400 ms wait, and each asks again with a
  // fresh wait; the asker outlasts several waits.
  sim.answer_with({GgSimulator::frame_without_unit(), 50ms});
  auto driver = start(GgTimings{400ms, 100ms, kAttempts});
  auto reply = test::run_sync(rt, within(driver.ask(driver::ReadDevice{}), 1500ms));
  EXPECT_FALSE(reply.has_value());
  EXPECT_GE(sim.requests(), 8);
  EXPECT_EQ(sim.opens(), 1);
}

TEST_F(GgDriverTest, GarbledStreamClosesThePortAndTheNextAttemptStartsEmpty) {
  // Twenty bytes: the first fourteen break the layout, and six would stay behind
  // to throw the next frame out of step if the buffers were kept.
  sim.then({"xxxxxxxxxxxxxxxxxxxx"});
  sim.answer_with({GgSimulator::frame("3.000", "oz")});
  auto driver = start();
  auto reply = read(driver);
  EXPECT_EQ(reply.value(), (ScalesReading{3.0, UnitOfMass::Ounce}));
  EXPECT_EQ(sim.requests(), 2);
  EXPECT_EQ(sim.opens(), 2);
  EXPECT_EQ(sim.closes(), 1);
}

TEST_F(GgDriverTest, TakesTheFirstFrameAfterTheRequestEvenIfSentUnasked) {
  sim.answer_with({GgSimulator::frame("1.000", "kg")});
  auto driver = start();
  ASSERT_TRUE(read(driver).ok());
  ASSERT_TRUE(sim.send_unasked(GgSimulator::frame("9.000", "kg")));
  EXPECT_EQ(weight(read(driver)), 9.0);
  // The answer to that request is still on its way and serves the next one.
  EXPECT_EQ(weight(read(driver)), 1.0);
  EXPECT_EQ(sim.opens(), 1);
}

TEST_F(GgDriverTest, ClosedDeviceFailsTheReading) {
  sim.answer_with({GgSimulator::frame("1.000", "kg")});
  // One attempt: once closed, the device path may soon name another terminal.
  auto driver = start(GgTimings{kReplyTimeout, 100ms, 1});
  ASSERT_TRUE(read(driver).ok());
  sim.close_device();
  EXPECT_FALSE(read(driver).ok());
}

TEST_F(GgDriverTest, BaudRateThePortRefusesFailsTheAttempt) {
  sim.answer_with({GgSimulator::frame("1.000", "kg")});
  auto driver = actor::spawn(rt.executor(), GgDriver(sim.path(), 12345, kShortPause));
  EXPECT_FALSE(read(driver).ok());
  EXPECT_EQ(sim.requests(), 0);
}

}  // namespace
}  // namespace tovrin::gg
