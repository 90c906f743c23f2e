// GetStates: the readings of several entries for one message, each sent on its own
// one-shot channel. Each channel gets what GetState would have given for its entry:
// the state, or the error GetState would have answered with. One-way: the answers
// travel on the channels, and a dropped message drops them (the receivers see the
// channel closed).
#pragma once

#include "actor/oneshot.hpp"
#include "server/actors/scales/get_state.hpp"

#include <vector>

namespace tovrin {

using ScalesStateSender = actor::OneshotSender<ScalesStateResult>;

struct StateRequest {
  Uuid id{};
  ScalesStateSender to;
};

struct GetStates {
  std::vector<StateRequest> requests;
};

}  // namespace tovrin
