// GetStates: the readings of several entries for one message, answered in the slots
// of one batch, slot i for `ids[i]`. Each slot gets what GetState would have given for
// its entry: the state, or the error GetState would have answered with. One-way: the
// answers travel in the slots, and a dropped message closes them.
#pragma once

#include "actor/answers.hpp"
#include "server/actors/scales/get_state.hpp"

#include <vector>

namespace tovrin::server::scales {

using ScalesStatesSender = actor::AnswersSender<ScalesStateResult>;
using ScalesStatesReceiver = actor::AnswersReceiver<ScalesStateResult>;

struct GetStates {
  std::vector<config::Uuid> ids;
  ScalesStatesSender to;
};

}  // namespace tovrin::server::scales
