// CreateVirtualScales: adds a virtual entry; its identifier is made here.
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

// The only error kind is a failed configuration update.
#define TOVRIN_CREATE_VIRTUAL_SCALES_ERROR(X) X(UnableToUpdateConfig, "Unable to update config")
TOVRIN_ERROR_KIND(CreateVirtualScalesError, TOVRIN_CREATE_VIRTUAL_SCALES_ERROR)

struct CreateVirtualScales {
  using Reply = Result<config::Scales, Report<CreateVirtualScalesError>>;
  std::string name;
  // Both fields are optional. When they are absent, state_source reads the weight as 0 and the
  // unit as kilograms.
  std::optional<UnitOfMass> current_uom;
  std::optional<double> current_weight;
  // When set, state reads report the absolute value of the weight.
  bool use_absolute_value = false;
};

}  // namespace tovrin::server::scales
