// DriverFactory: builds and starts a new device driver each time it is called.
// The driver actor holds one and calls it at start and whenever its device driver
// has ended. Each kind of device brings its own (gg::driver_factory for G&G).
#pragma once

#include "scales/driver/device_driver.hpp"

#include <functional>

namespace tovrin::driver {

using DriverFactory = std::function<DeviceDriverAddress()>;

}  // namespace tovrin::driver
