// The instance name: GetName reads it and UpdateName changes it, both through
// ConfigManager. Any text, the empty one included, is stored as given.
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"

#include <string>
#include <string_view>

namespace tovrin {

enum class GetNameError { UnableToGetConfig };

constexpr std::string_view message(GetNameError) { return "Unable to get config"; }
constexpr std::string_view debug_name(GetNameError) { return "UnableToGetConfig"; }

enum class UpdateNameError { UnableToUpdateConfig };

constexpr std::string_view message(UpdateNameError) { return "Unable to update config"; }
constexpr std::string_view debug_name(UpdateNameError) { return "UnableToUpdateConfig"; }

struct GetName {
  using Reply = Result<std::string, Report<GetNameError>>;
};

struct UpdateName {
  using Reply = Result<Unit, Report<UpdateNameError>>;
  std::string name;
};

}  // namespace tovrin
