// RemoveScales: stops the entry's driver actor, then removes the entry from the
// configuration (which rewrites config.json). An unknown identifier is a success.
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"
#include "server/actors/config/uuid.hpp"

#include <string_view>

namespace tovrin {

enum class RemoveScalesError {
  UnableToGetConfig = 0,
  UnableToUpdateConfig = 1,
};

constexpr std::string_view message(RemoveScalesError e) {
  switch (e) {
    case RemoveScalesError::UnableToGetConfig: return "Unable to get config";
    case RemoveScalesError::UnableToUpdateConfig: return "Unable to update config";
  }
  return "";
}

constexpr std::string_view debug_name(RemoveScalesError e) {
  switch (e) {
    case RemoveScalesError::UnableToGetConfig: return "UnableToGetConfig";
    case RemoveScalesError::UnableToUpdateConfig: return "UnableToUpdateConfig";
  }
  return "";
}

struct RemoveScales {
  using Reply = Result<Unit, Report<RemoveScalesError>>;
  Uuid id{};
};

}  // namespace tovrin
