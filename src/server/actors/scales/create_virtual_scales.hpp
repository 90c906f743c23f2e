// CreateVirtualScales: adds a virtual entry; its identifier is made here.
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"
#include "scales/unit_of_mass.hpp"
#include "server/actors/config/model.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tovrin {

enum class CreateVirtualScalesError { UnableToUpdateConfig };

constexpr std::string_view message(CreateVirtualScalesError) { return "Unable to update config"; }
constexpr std::string_view debug_name(CreateVirtualScalesError) { return "UnableToUpdateConfig"; }

struct CreateVirtualScales {
  using Reply = Result<Scales, Report<CreateVirtualScalesError>>;
  std::string name;
  std::optional<UnitOfMass> current_uom;
  std::optional<double> current_weight;
  bool use_absolute_value = false;
};

}  // namespace tovrin
