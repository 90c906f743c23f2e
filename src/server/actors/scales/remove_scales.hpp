// RemoveScales: stops the entry's driver actor, then removes the entry from the
// configuration (which rewrites config.json). An unknown identifier is a success.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"
#include "server/actors/config/uuid.hpp"

#include <string_view>

namespace tovrin::server::scales {

#define TOVRIN_REMOVE_SCALES_ERROR(X)                \
  X(UnableToGetConfig, "Unable to get config")       \
  X(UnableToUpdateConfig, "Unable to update config")
TOVRIN_ERROR_KIND(RemoveScalesError, TOVRIN_REMOVE_SCALES_ERROR)

struct RemoveScales {
  using Reply = Result<Unit, Report<RemoveScalesError>>;
  config::Uuid id{};
};

}  // namespace tovrin::server::scales
