// UpdateState: sent one-way by the driver actor's own reading task with the result
// of one device reading.
#pragma once

#include "runtime/timeout.hpp"
#include "scales/scales_error.hpp"

#include <optional>

namespace tovrin::driver {

struct UpdateState {
  ReadingResult result;
  // When the reading arrived; present exactly when the result is a reading.
  std::optional<Clock::time_point> taken_at;
};

}  // namespace tovrin::driver
