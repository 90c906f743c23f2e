// UpdateGgScales: changes the given fields of a G&G entry; a change of its port path
// rebuilds its driver actor, nothing else does.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"
#include "server/actors/config/model.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovrin::server::scales {

// Each X pairs a kind with its message. These are the failures of the closure run inside the
// config actor, and the handler passes them to unwrap under UnableToUpdateConfig.
#define TOVRIN_GG_UPDATER_ERROR(X)                                                       \
  X(PortIsAlreadyTaken, "This serial port is already taken by another scales instance.") \
  X(WrongDriver, "Scales with provided uuid has other driver than expected GG.")         \
  X(ScalesNotFound, "Scales wwith provided uuid was not found in the config.")
TOVRIN_ERROR_KIND(GgUpdaterError, TOVRIN_GG_UPDATER_ERROR)

#define TOVRIN_UPDATE_GG_SCALES_ERROR(X)             \
  X(UnableToUpdateConfig, "Unable to update config") \
  X(UnableToReinitScales, "Unable to reinit scales")
TOVRIN_ERROR_KIND(UpdateGgScalesError, TOVRIN_UPDATE_GG_SCALES_ERROR)

struct UpdateGgScales {
  using Reply = Result<config::Scales, Report<UpdateGgScalesError>>;
  config::Uuid id{};
  // Each optional left empty keeps the stored value; only id is always needed.
  std::optional<std::string> name{};
  // A path that differs from the stored one triggers re-initialisation.
  std::optional<std::string> port_path{};
  // Stored as given here; the API refuses values not above zero before sending.
  std::optional<std::uint32_t> baud_rate{};
  std::optional<bool> use_absolute_value{};
};

}  // namespace tovrin::server::scales
