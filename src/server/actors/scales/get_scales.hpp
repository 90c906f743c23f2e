// GetScales: a copy of one entry, or nothing when no entry has the identifier.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"
#include "server/actors/config/model.hpp"

#include <optional>
#include <string_view>

namespace tovrin::server::scales {

#define TOVRIN_GET_SCALES_ERROR(X) X(UnableToReadConfig, "Unable to read config")
TOVRIN_ERROR_KIND(GetScalesError, TOVRIN_GET_SCALES_ERROR)

struct GetScales {
  using Reply = Result<std::optional<config::Scales>, Report<GetScalesError>>;
  config::Uuid id{};
};

}  // namespace tovrin::server::scales
