/*
 * Builds a DriverFactory whose every call spawns a fresh GgDriver actor on the captured executor
 * and wraps its address as a DeviceDriverAddress.
 */
#include "scales/driver/driver_factory.hpp"

#include "actor/actor.hpp"

#include <utility>

namespace tovrin::driver {

DriverFactory gg_driver_factory(asio::any_io_executor executor, std::string port_path, std::uint32_t baud_rate,
                                gg::GgTimings timings) {
  // Settings are captured by value, so every driver gets the same port, rate and timings.
  return [executor = std::move(executor), port_path = std::move(port_path), baud_rate, timings] {
    return DeviceDriverAddress(actor::spawn(executor, gg::GgDriver(port_path, baud_rate, timings)));
  };
}

}  // namespace tovrin::driver
