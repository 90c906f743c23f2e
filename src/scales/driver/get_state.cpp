/*
 * Answers GetState at once with a one-shot receiver; its sender is filled now (cached reading, no
 * device) or queued until UpdateState.
 */
#include "scales/driver/get_state.hpp"

#include "scales/driver/scales_driver_actor.hpp"

#include <utility>

namespace tovrin::driver {

GetState::Reply ScalesDriverActor::handle(GetState) {
  auto [sender, receiver] = actor::oneshot<ReadingResult>();
  // Example: with a 50 ms cache time, a reading 30 ms old is resent; one exactly 50 ms old is not.
  if (taken_at_ && is_fresh(Clock::now() - *taken_at_, timings_.cache_time)) {
    sender.send(*last_reading_);
    return std::move(receiver);
  }
  // Joins the running reading rather than sending the device a second request.
  if (reading_task_running_) {
    waiting_.push_back(std::move(sender));
    return std::move(receiver);
  }
  if (!device_) {
    sender.send(fail(ScalesError::NoConnection));
    return std::move(receiver);
  }
  waiting_.push_back(std::move(sender));
  start_reading_task();
  return std::move(receiver);
}

}  // namespace tovrin::driver
