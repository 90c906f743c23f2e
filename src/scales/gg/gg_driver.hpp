// GgDriver: the device driver of one G&G scale. It owns the serial connection,
// opens the port only for the first reading, keeps it open between readings and
// drops it whenever anything goes wrong inside a reading, so that the next attempt
// starts on a fresh connection with empty buffers.
#pragma once

#include "actor/actor.hpp"
#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"
#include "runtime/timeout.hpp"
#include "scales/driver/read_device.hpp"
#include "scales/gg/framing.hpp"

#include <boost/asio/serial_port.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tovrin::gg {

// How long one attempt waits for a frame after its request was flushed.
inline constexpr Clock::duration kReplyTimeout = std::chrono::seconds(2);
// The pause between two attempts of one reading.
inline constexpr Clock::duration kAttemptPause = std::chrono::seconds(1);
// Attempts per reading.
inline constexpr int kAttempts = 3;

struct GgTimings {
  Clock::duration reply_timeout = kReplyTimeout;
  Clock::duration attempt_pause = kAttemptPause;
  int attempts = kAttempts;
};

// Why one attempt failed; kept for the log, never shown.
#define TOVRIN_ATTEMPT_ERROR(X)                                \
  X(OpenFailed, "Unable to open the scales port")              \
  X(SendFailed, "Unable to send the request to the scales")    \
  X(NoReply, "Scales did not answer in time")                  \
  X(StreamFailed, "Unable to receive a frame from the scales") \
  X(StreamEnded, "Scales port reached the end of its stream")
TOVRIN_ERROR_KIND(AttemptError, TOVRIN_ATTEMPT_ERROR)

class GgDriver : public actor::Actor<GgDriver> {
 public:
  GgDriver(std::string port_path, std::uint32_t baud_rate, GgTimings timings = {});

  asio::awaitable<driver::ReadDevice::Reply> handle(driver::ReadDevice);

 private:
  using Connection = GgFraming<asio::serial_port>;

  asio::awaitable<Result<ScalesReading, Report<AttemptError>>> attempt();
  asio::awaitable<Result<Unit, Report<AttemptError>>> request();

  std::string port_path_;
  std::uint32_t baud_rate_;
  GgTimings timings_;
  std::optional<Connection> connection_;
};

}  // namespace tovrin::gg
