// The driver factory of a G&G entry, as the scales manager builds it: it fixes the
// port path and baud rate at the moment it is made.
#pragma once

#include "scales/driver/driver_factory.hpp"
#include "scales/gg/gg_driver.hpp"

#include <boost/asio/any_io_executor.hpp>

#include <cstdint>
#include <string>

namespace tovrin::gg {

// Each call starts a new GgDriver on `executor` (mailbox of 16, port still closed).
driver::DriverFactory driver_factory(asio::any_io_executor executor, std::string port_path, std::uint32_t baud_rate,
                                     GgTimings timings = {});

}  // namespace tovrin::gg
