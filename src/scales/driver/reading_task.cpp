#include "scales/driver/reading_task.hpp"

#include "scales/driver/scales_driver_actor.hpp"
#include "scales/driver/update_state.hpp"

#include <exception>
#include <utility>

namespace tovrin::driver {
namespace {

asio::awaitable<UpdateState> take_reading(const DeviceDriverAddress& device, Clock::duration timeout) {
  auto outcome = co_await until(device.read(), Clock::now() + timeout);
  // The deadline passed first: the pending request is abandoned.
  if (!outcome) co_return UpdateState{fail(ScalesError::Timeout), std::nullopt};
  // The request was undeliverable or its answer lost, or the device failed.
  if (!outcome->ok() || !outcome->value().ok()) co_return UpdateState{fail(ScalesError::ConnectionError), std::nullopt};
  co_return UpdateState{outcome->value().value(), Clock::now()};
}

}  // namespace

asio::awaitable<void> read_device(DeviceDriverAddress device, actor::Address<ScalesDriverActor> owner,
                                  Clock::duration timeout) {
  UpdateState update{fail(ScalesError::ConnectionError), std::nullopt};
  try {
    update = co_await take_reading(device, timeout);
  } catch (const std::exception&) {
    // Nothing may escape the task: the actor still has to answer its requesters.
  }
  owner.tell(std::move(update));
}

}  // namespace tovrin::driver
