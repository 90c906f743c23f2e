// UpdateVirtualScales: changes the given fields of a virtual entry. A stored unit or
// weight can be replaced, never set back to none.
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"
#include "scales/unit_of_mass.hpp"
#include "server/actors/config/model.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tovrin {

enum class VirtualUpdaterError {
  ScalesNotFound = 0,
  WrongDriver = 1,
};

constexpr std::string_view message(VirtualUpdaterError e) {
  switch (e) {
    case VirtualUpdaterError::ScalesNotFound: return "Scales with provided uuid was not found";
    case VirtualUpdaterError::WrongDriver:
      return "Scales with provided uuid has other driver than expected VirtualScales.";
  }
  return "";
}

constexpr std::string_view debug_name(VirtualUpdaterError e) {
  switch (e) {
    case VirtualUpdaterError::ScalesNotFound: return "ScalesNotFound";
    case VirtualUpdaterError::WrongDriver: return "WrongDriver";
  }
  return "";
}

enum class UpdateVirtualScalesError { UnableToUpdateConfig };

constexpr std::string_view message(UpdateVirtualScalesError) { return "Unable to update config"; }
constexpr std::string_view debug_name(UpdateVirtualScalesError) { return "UnableToUpdateConfig"; }

struct UpdateVirtualScales {
  using Reply = Result<Scales, Report<UpdateVirtualScalesError>>;
  Uuid id{};
  std::optional<std::string> name{};
  std::optional<UnitOfMass> current_uom{};
  std::optional<double> current_weight{};
  std::optional<bool> use_absolute_value{};
};

}  // namespace tovrin
