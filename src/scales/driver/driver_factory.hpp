// DriverFactory: builds and starts a new device driver each time it is called.
// The driver actor holds one and calls it at start and whenever its device driver
// has ended. `gg_driver_factory` is the one the scales manager builds for a G&G
// entry: it fixes the port path and baud rate at the moment it is made.
#pragma once

#include "scales/driver/device_driver.hpp"
#include "scales/gg/gg_driver.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace tovrin::driver {

using DriverFactory = std::function<DeviceDriverAddress()>;

// Each call starts a new GgDriver on `executor` (mailbox of 16, port still closed).
DriverFactory gg_driver_factory(asio::any_io_executor executor, std::string port_path, std::uint32_t baud_rate,
                                gg::GgTimings timings = {});

}  // namespace tovrin::driver
