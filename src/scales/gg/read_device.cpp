/*
 * Answers a ReadDevice request by retrying attempt() until it yields a reading, pausing
 * timings_.attempt_pause between failed tries.
 */
#include "scales/gg/gg_driver.hpp"

#include <spdlog/spdlog.h>

namespace tovrin::gg {

asio::awaitable<driver::ReadDevice::Reply> GgDriver::handle(driver::ReadDevice) {
  for (int attempt_no = 1;; ++attempt_no) {
    auto reading = co_await attempt();
    if (reading) co_return std::move(reading).value();
    spdlog::debug("scales on {}: attempt {} failed: {}", port_path_, attempt_no, reading.error().chain());
    // With attempts set to 3, tries 1 and 2 sleep after failing, and the third failure returns
    // ReadingFailed wrapping its error.
    if (attempt_no >= timings_.attempts)
      co_return fail(wrap(driver::DeviceError::ReadingFailed, reading.error()));
    co_await sleep_for(timings_.attempt_pause);
  }
}

}  // namespace tovrin::gg
