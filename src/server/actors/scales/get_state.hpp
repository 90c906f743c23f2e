// GetState: the current reading of one scales entry, with its absolute-value option
// applied. Answered at once: either an error, or the receiving end of a one-shot
// channel on which the state arrives (for G&G entries, relayed from the driver actor).
#pragma once

#include "actor/oneshot.hpp"
#include "report/report.hpp"
#include "report/result.hpp"
#include "scales/scales_reading.hpp"
#include "server/actors/config/uuid.hpp"

#include <optional>
#include <string_view>

namespace tovrin {

enum class GetStateError : unsigned char {
  ScalesNotFound = 0,
  UnableToLoadConfig = 1,
  UnableToGetState = 2,
  DriverNotInitialized = 3,
};

constexpr std::string_view message(GetStateError e) {
  switch (e) {
    case GetStateError::ScalesNotFound: return "Scales with provided uuid was not found";
    case GetStateError::UnableToLoadConfig: return "Unable to load config";
    case GetStateError::UnableToGetState: return "Unable to get state";
    case GetStateError::DriverNotInitialized: return "Scales driver is not initialized";
  }
  return "";
}

constexpr std::string_view debug_name(GetStateError e) {
  switch (e) {
    case GetStateError::ScalesNotFound: return "ScalesNotFound";
    case GetStateError::UnableToLoadConfig: return "UnableToLoadConfig";
    case GetStateError::UnableToGetState: return "UnableToGetState";
    case GetStateError::DriverNotInitialized: return "DriverNotInitialized";
  }
  return "";
}

// What arrives on the state channel.
using ScalesStateResult = Result<std::optional<ScalesReading>, Report<GetStateError>>;
using ScalesStateReceiver = actor::OneshotReceiver<ScalesStateResult>;

struct GetState {
  using Reply = Result<ScalesStateReceiver, Report<GetStateError>>;
  Uuid id{};
};

}  // namespace tovrin
