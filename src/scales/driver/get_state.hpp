// The driver actor's GetState: answered at once with the receiving end of a
// one-shot channel on which the result of a reading arrives later.
#pragma once

#include "actor/oneshot.hpp"
#include "scales/scales_error.hpp"

namespace tovrin::driver {

struct GetState {
  using Reply = actor::OneshotReceiver<ReadingResult>;
};

}  // namespace tovrin::driver
