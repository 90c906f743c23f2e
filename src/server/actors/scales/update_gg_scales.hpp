// UpdateGgScales: changes the given fields of a G&G entry; a change of its port path
// rebuilds its driver actor, nothing else does.
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"
#include "server/actors/config/model.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovrin {

enum class GgUpdaterError {
  PortIsAlreadyTaken = 0,
  WrongDriver = 1,
  ScalesNotFound = 2,
};

constexpr std::string_view message(GgUpdaterError e) {
  switch (e) {
    case GgUpdaterError::PortIsAlreadyTaken: return "This serial port is already taken by another scales instance.";
    case GgUpdaterError::WrongDriver: return "Scales with provided uuid has other driver than expected GG.";
    case GgUpdaterError::ScalesNotFound: return "Scales wwith provided uuid was not found in the config.";
  }
  return "";
}

constexpr std::string_view debug_name(GgUpdaterError e) {
  switch (e) {
    case GgUpdaterError::PortIsAlreadyTaken: return "PortIsAlreadyTaken";
    case GgUpdaterError::WrongDriver: return "WrongDriver";
    case GgUpdaterError::ScalesNotFound: return "ScalesNotFound";
  }
  return "";
}

enum class UpdateGgScalesError {
  UnableToUpdateConfig = 0,
  UnableToReinitScales = 1,
};

constexpr std::string_view message(UpdateGgScalesError e) {
  switch (e) {
    case UpdateGgScalesError::UnableToUpdateConfig: return "Unable to update config";
    case UpdateGgScalesError::UnableToReinitScales: return "Unable to reinit scales";
  }
  return "";
}

constexpr std::string_view debug_name(UpdateGgScalesError e) {
  switch (e) {
    case UpdateGgScalesError::UnableToUpdateConfig: return "UnableToUpdateConfig";
    case UpdateGgScalesError::UnableToReinitScales: return "UnableToReinitScales";
  }
  return "";
}

struct UpdateGgScales {
  using Reply = Result<Scales, Report<UpdateGgScalesError>>;
  Uuid id{};
  std::optional<std::string> name{};
  std::optional<std::string> port_path{};
  std::optional<std::uint32_t> baud_rate{};
  std::optional<bool> use_absolute_value{};
};

}  // namespace tovrin
