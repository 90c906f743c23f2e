// UpdateVirtualScales: changes the given fields of a virtual entry. A stored unit or
// weight can be replaced, never set back to none.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"
#include "scales/unit_of_mass.hpp"
#include "server/actors/config/model.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tovrin::server::scales {

#define TOVRIN_VIRTUAL_UPDATER_ERROR(X)                                                     \
  X(ScalesNotFound, "Scales with provided uuid was not found")                              \
  X(WrongDriver, "Scales with provided uuid has other driver than expected VirtualScales.")
TOVRIN_ERROR_KIND(VirtualUpdaterError, TOVRIN_VIRTUAL_UPDATER_ERROR)

#define TOVRIN_UPDATE_VIRTUAL_SCALES_ERROR(X) X(UnableToUpdateConfig, "Unable to update config")
TOVRIN_ERROR_KIND(UpdateVirtualScalesError, TOVRIN_UPDATE_VIRTUAL_SCALES_ERROR)

struct UpdateVirtualScales {
  using Reply = Result<config::Scales, Report<UpdateVirtualScalesError>>;
  config::Uuid id{};
  std::optional<std::string> name{};
  std::optional<UnitOfMass> current_uom{};
  std::optional<double> current_weight{};
  std::optional<bool> use_absolute_value{};
};

}  // namespace tovrin::server::scales
