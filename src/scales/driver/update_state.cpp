#include "scales/driver/update_state.hpp"

#include "scales/driver/scales_driver_actor.hpp"

#include <utility>

namespace tovrin::driver {

void ScalesDriverActor::handle(UpdateState update) {
  reading_task_running_ = false;
  if (update.result) {
    last_reading_ = update.result.value();
    taken_at_ = update.taken_at;
  } else if (device_.is_closed()) {
    // Only a device driver that has ended is replaced; a running one is kept,
    // whatever the error.
    replace_device_driver();
  }
  auto waiting = std::move(waiting_);
  waiting_.clear();
  // A requester that no longer waits is skipped.
  for (auto& sender : waiting) sender.send(update.result);
}

}  // namespace tovrin::driver
