/*
 * Builds the device driver when the actor starts, and starts detached reading tasks that report
 * back to the actor.
 */
#include "scales/driver/scales_driver_actor.hpp"

#include "scales/driver/reading_task.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <utility>

namespace tovrin::driver {

ScalesDriverActor::ScalesDriverActor(DriverFactory factory, DriverTimings timings)
    : timings_(timings), factory_(std::move(factory)) {}

asio::awaitable<void> ScalesDriverActor::started() {
  replace_device_driver();
  co_return;
}

void ScalesDriverActor::replace_device_driver() {
  device_ = DeviceDriverAddress();  // the old driver goes first
  // An empty factory leaves no device, so every GetState is answered NoConnection.
  if (factory_) device_ = factory_();
}

void ScalesDriverActor::start_reading_task() {
  reading_task_running_ = true;
  // The task gets copies of both addresses, so a driver replaced meanwhile stays alive until its
  // reading is delivered.
  asio::co_spawn(executor(), read_device(device_, self(), timings_.reading_timeout), asio::detached);
}

}  // namespace tovrin::driver
