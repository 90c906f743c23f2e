// ScalesDriverActor: stands between the scales manager and one device driver. It
// hands out readings to any number of requesters while the device sees at most one
// request at a time: a reading younger than the cache time is answered from memory,
// and every requester that arrives while a reading runs shares its result. The slow
// work runs in a reading task under a deadline, so the actor never waits for the
// device. When a reading fails and the device driver has ended, a new one is built.
#pragma once

#include "actor/actor.hpp"
#include "actor/oneshot.hpp"
#include "runtime/timeout.hpp"
#include "scales/driver/device_driver.hpp"
#include "scales/driver/driver_factory.hpp"
#include "scales/driver/get_state.hpp"
#include "scales/driver/update_state.hpp"
#include "scales/scales_error.hpp"
#include "scales/scales_reading.hpp"

#include <chrono>
#include <deque>
#include <optional>

namespace tovrin::driver {

// A reading younger than this is served from memory.
inline constexpr Clock::duration kReadingCacheTime = std::chrono::milliseconds(50);
// How long a reading task waits for the device driver.
inline constexpr Clock::duration kReadingTimeout = std::chrono::seconds(30);

struct DriverTimings {
  Clock::duration cache_time = kReadingCacheTime;
  Clock::duration reading_timeout = kReadingTimeout;
};

// Fresh means strictly younger than the cache time.
constexpr bool is_fresh(Clock::duration age, Clock::duration cache_time) { return age < cache_time; }

class ScalesDriverActor : public actor::Actor<ScalesDriverActor> {
 public:
  explicit ScalesDriverActor(DriverFactory factory, DriverTimings timings = {});

  // Start hook: builds and starts the device driver.
  asio::awaitable<void> started();

  GetState::Reply handle(GetState);
  void handle(UpdateState);

 private:
  void start_reading_task();
  void replace_device_driver();

  DriverTimings timings_;
  DriverFactory factory_;
  std::optional<ScalesReading> last_reading_;
  std::optional<Clock::time_point> taken_at_;
  DeviceDriverAddress device_;
  std::deque<actor::OneshotSender<ReadingResult>> waiting_;
  bool reading_task_running_ = false;
};

}  // namespace tovrin::driver
