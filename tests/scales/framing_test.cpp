/*
 * Tests GgFraming on one end of a local socket pair while the test writes the scale's bytes on the
 * other. send writes one read request; next_item gathers bytes across reads until a whole frame
 * decodes, then yields the item, an empty optional at a clean end of stream, or an error. A decode
 * error ends the sequence, while an abandoned wait keeps the bytes already read.
 */
#include "scales/gg/framing.hpp"

#include "runtime/runtime.hpp"
#include "runtime/timeout.hpp"
#include "support/run_sync.hpp"

#include <boost/asio/local/connect_pair.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <variant>

namespace tovrin::gg {
namespace {

using namespace std::chrono_literals;
using Socket = asio::local::stream_protocol::socket;

// A framed connection over one end of a socket pair; the test plays the scale on
// the other end.
class Framing : public ::testing::Test {
 protected:
  // framing is optional so it can be built from our end only after connect_pair has joined the two
  // sockets.
  Framing() : scale(rt.executor()) {
    Socket ours(rt.executor());
    asio::local::connect_pair(ours, scale);
    framing.emplace(std::move(ours));
  }

  template <class T>
  T run(asio::awaitable<T> op) {
    return test::run_sync(rt, std::move(op));
  }

  void scale_sends(const std::string& bytes) { asio::write(scale, asio::buffer(bytes)); }

  NextItem next() { return run(framing->next_item()); }

  double next_weight() {
    auto item = next();
    EXPECT_TRUE(item.ok() && item.value().has_value());
    if (!item.ok() || !item.value()) return -1;
    return std::get<ScalesReading>(*item.value()).weight;
  }

  Runtime rt{2};
  Socket scale;
  std::optional<GgFraming<Socket>> framing;
};

TEST_F(Framing, SendWritesOneRequest) {
  auto sent = run(framing->send(0));
  ASSERT_TRUE(sent.ok());
  std::string got(2, '\0');
  asio::read(scale, asio::buffer(got));
  // The request is ESC p, and the empty write buffer shows send flushed all of it.
  EXPECT_EQ(got, "\x1Bp");
  EXPECT_TRUE(framing->write_buffer().empty());
}

TEST_F(Framing, BuffersAreSizedPerConnection) {
  EXPECT_GE(framing->read_buffer().capacity(), kBufferCapacity);
  EXPECT_GE(framing->write_buffer().capacity(), kBufferCapacity);
}

TEST_F(Framing, JoinsAFrameSplitOverSeveralReads) {
  const std::string frame = "+   1.234 kg\r\n";
  // next_item starts before any byte is sent, so the 14-byte frame arrives as pieces of 3, 8 and 3
  // bytes, spread apart by the sleeps.
  auto pending = asio::co_spawn(rt.executor(), framing->next_item(), asio::use_future);
  scale_sends(frame.substr(0, 3));
  std::this_thread::sleep_for(20ms);
  scale_sends(frame.substr(3, 8));
  std::this_thread::sleep_for(20ms);
  scale_sends(frame.substr(11));
  auto item = pending.get();
  ASSERT_TRUE(item.ok() && item.value().has_value());
  EXPECT_EQ(std::get<ScalesReading>(*item.value()).weight, 1.234);
}

TEST_F(Framing, DeliversBackToBackFramesInOrderThenEnds) {
  scale_sends("+   1.000 kg\r\n+   2.000 kg\r\n");
  EXPECT_EQ(next_weight(), 1.0);
  EXPECT_EQ(next_weight(), 2.0);
  scale.close();
  auto end = next();
  ASSERT_TRUE(end.ok());
  EXPECT_FALSE(end.value().has_value());
}

TEST_F(Framing, EndOfStreamInsideAFrameIsAnError) {
  scale_sends("+   1.0");
  scale.close();
  auto end = next();
  ASSERT_FALSE(end.ok());
  EXPECT_EQ(end.error().kind(), FramingError::TruncatedFrame);
}

TEST_F(Framing, DecoderErrorEndsTheSequence) {
  // The decimal comma gives Malformed, and the good frame behind it is never delivered: the next
  // call reports the end.
  scale_sends("+     1,5 kg\r\n+   1.000 kg\r\n");
  auto bad = next();
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().kind(), FramingError::Malformed);
  auto after = next();
  ASSERT_TRUE(after.ok());
  EXPECT_FALSE(after.value().has_value());
}

TEST_F(Framing, AnAbandonedWaitKeepsThePartialFrame) {
  scale_sends("+   2.5");
  // The abandoned wait leaves the seven bytes "+   2.5" in the read buffer; the seven sent next
  // complete the 14-byte frame as 2.5 lb.
  auto timed_out = run(within(framing->next_item(), 50ms));
  EXPECT_FALSE(timed_out.has_value());
  EXPECT_EQ(framing->read_buffer().size(), 7u);
  scale_sends("00 lb\r\n");
  auto item = next();
  ASSERT_TRUE(item.ok() && item.value().has_value());
  EXPECT_EQ(std::get<ScalesReading>(*item.value()), (ScalesReading{2.5, UnitOfMass::Pound}));
}

}  // namespace
}  // namespace tovrin::gg
