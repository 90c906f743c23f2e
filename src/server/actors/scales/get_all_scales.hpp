// GetAllScales: a copy of the whole scales map, read from ConfigManager each time.
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"
#include "server/actors/config/model.hpp"

#include <string_view>

namespace tovrin {

enum class GetAllScalesError { UnableToReadConfig };

constexpr std::string_view message(GetAllScalesError) { return "Unable to read config"; }
constexpr std::string_view debug_name(GetAllScalesError) { return "UnableToReadConfig"; }

struct GetAllScales {
  using Reply = Result<ScalesMap, Report<GetAllScalesError>>;
};

}  // namespace tovrin
