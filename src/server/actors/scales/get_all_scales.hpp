// GetAllScales: a copy of the whole scales map, read from ConfigManager each time.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"
#include "server/actors/config/model.hpp"

#include <string_view>

namespace tovrin::server::scales {

#define TOVRIN_GET_ALL_SCALES_ERROR(X) X(UnableToReadConfig, "Unable to read config")
TOVRIN_ERROR_KIND(GetAllScalesError, TOVRIN_GET_ALL_SCALES_ERROR)

struct GetAllScales {
  using Reply = Result<config::ScalesMap, Report<GetAllScalesError>>;
};

}  // namespace tovrin::server::scales
