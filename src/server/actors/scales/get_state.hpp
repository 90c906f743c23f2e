// GetState: the current reading of one scales entry, with its absolute-value option
// applied. Answered at once: either an error, or the receiving end of a one-shot
// channel on which the state arrives (for G&G entries, relayed from the driver actor).
#pragma once

#include "actor/oneshot.hpp"
#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"
#include "scales/scales_reading.hpp"
#include "server/actors/config/uuid.hpp"

#include <optional>
#include <string_view>

namespace tovrin::server::scales {

#define TOVRIN_GET_STATE_ERROR(X)                              \
  X(ScalesNotFound, "Scales with provided uuid was not found") \
  X(UnableToLoadConfig, "Unable to load config")               \
  X(UnableToGetState, "Unable to get state")                   \
  X(DriverNotInitialized, "Scales driver is not initialized")
TOVRIN_ERROR_KIND_OF(GetStateError, unsigned char, TOVRIN_GET_STATE_ERROR)

// What arrives on the state channel.
using ScalesStateResult = Result<std::optional<ScalesReading>, Report<GetStateError>>;
using ScalesStateReceiver = actor::OneshotReceiver<ScalesStateResult>;

struct GetState {
  using Reply = Result<ScalesStateReceiver, Report<GetStateError>>;
  config::Uuid id{};
};

}  // namespace tovrin::server::scales
