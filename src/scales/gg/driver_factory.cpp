/*
 * Returns a factory whose each call spawns a new GgDriver on the captured executor, returning its
 * address as a DeviceDriverAddress.
 */
#include "scales/gg/driver_factory.hpp"

#include "actor/actor.hpp"

#include <utility>

namespace tovrin::gg {

driver::DriverFactory driver_factory(asio::any_io_executor executor, std::string port_path, std::uint32_t baud_rate,
                                     GgTimings timings) {
  // Captured by value, so later calls reuse the same settings.
  return [executor = std::move(executor), port_path = std::move(port_path), baud_rate, timings] {
    return driver::DeviceDriverAddress(actor::spawn(executor, GgDriver(port_path, baud_rate, timings)));
  };
}

}  // namespace tovrin::gg
