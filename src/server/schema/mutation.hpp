// The mutation root: create, change and remove scales entries, rename the instance.
#pragma once

#include "graphql/schema/builder.hpp"

#include <string_view>

namespace tovrin::api {

enum class CreateVirtualScalesApiError { UnableToCreateVirtualScales };
constexpr std::string_view message(CreateVirtualScalesApiError) { return "Unable to create virtual scales"; }
constexpr std::string_view debug_name(CreateVirtualScalesApiError) { return "UnableToCreateVirtualScales"; }

enum class UpdateVirtualScalesApiError { UnableToUpdateVirtualScales };
constexpr std::string_view message(UpdateVirtualScalesApiError) { return "Unable to update virtual scales"; }
constexpr std::string_view debug_name(UpdateVirtualScalesApiError) { return "UnableToUpdateVirtualScales"; }

enum class CreateGgScalesApiError {
  UnableToCreateGGScales = 0,
  InvalidBaudRate = 1,
};
constexpr std::string_view message(CreateGgScalesApiError e) {
  switch (e) {
    case CreateGgScalesApiError::UnableToCreateGGScales: return "Unable to create gg scales";
    case CreateGgScalesApiError::InvalidBaudRate: return "Baud rate must be higher than zero";
  }
  return "";
}
constexpr std::string_view debug_name(CreateGgScalesApiError e) {
  switch (e) {
    case CreateGgScalesApiError::UnableToCreateGGScales: return "UnableToCreateGGScales";
    case CreateGgScalesApiError::InvalidBaudRate: return "InvalidBaudRate";
  }
  return "";
}

enum class UpdateGgScalesApiError { UnableToUpdateGGScales };
constexpr std::string_view message(UpdateGgScalesApiError) { return "Unable to update gg scales"; }
constexpr std::string_view debug_name(UpdateGgScalesApiError) { return "UnableToUpdateGGScales"; }

enum class UpdateNameApiError { UnableToUpdateName };
constexpr std::string_view message(UpdateNameApiError) { return "Unable to update name"; }
constexpr std::string_view debug_name(UpdateNameApiError) { return "UnableToUpdateName"; }

enum class RemoveScalesApiError { UnableToRemoveScales };
constexpr std::string_view message(RemoveScalesApiError) { return "Unable to remove scales"; }
constexpr std::string_view debug_name(RemoveScalesApiError) { return "UnableToRemoveScales"; }

void register_mutation(graphql::SchemaBuilder& builder);

}  // namespace tovrin::api
