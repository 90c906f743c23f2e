// The reading task of a driver actor: asks the device driver for one reading within
// a deadline and sends the outcome back to the actor as UpdateState.
#pragma once

#include "actor/address.hpp"
#include "runtime/timeout.hpp"
#include "scales/driver/device_driver.hpp"

#include <boost/asio/awaitable.hpp>

namespace tovrin::driver {

class ScalesDriverActor;

// Holds both addresses until the result has been delivered.
asio::awaitable<void> read_device(DeviceDriverAddress device, actor::Address<ScalesDriverActor> owner,
                                  Clock::duration timeout);

}  // namespace tovrin::driver
