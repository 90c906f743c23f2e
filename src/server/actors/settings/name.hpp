// The instance name: GetName reads it and UpdateName changes it, both through
// ConfigManager. Any text, the empty one included, is stored as given.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"

#include <string>
#include <string_view>

namespace tovrin::server::settings {

#define TOVRIN_GET_NAME_ERROR(X) X(UnableToGetConfig, "Unable to get config")
TOVRIN_ERROR_KIND(GetNameError, TOVRIN_GET_NAME_ERROR)

#define TOVRIN_UPDATE_NAME_ERROR(X) X(UnableToUpdateConfig, "Unable to update config")
TOVRIN_ERROR_KIND(UpdateNameError, TOVRIN_UPDATE_NAME_ERROR)

struct GetName {
  using Reply = Result<std::string, Report<GetNameError>>;
};

struct UpdateName {
  using Reply = Result<Unit, Report<UpdateNameError>>;
  std::string name;
};

}  // namespace tovrin::server::settings
