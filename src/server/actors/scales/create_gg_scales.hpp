// CreateGgScales: adds a G&G entry under a new identifier, unless another G&G entry
// already uses its serial port; then queues the start of its driver actor.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"
#include "server/actors/config/model.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace tovrin::server::scales {

// The refusal of the create updater.
TOVRIN_ERROR_TAG(PortIsAlreadyTaken, "This serial port is already taken by another scales instance.")

#define TOVRIN_CREATE_GG_SCALES_ERROR(X)             \
  X(UnableToUpdateConfig, "Unable to update config") \
  X(UnableToInitScales, "Unable to init scales")
TOVRIN_ERROR_KIND(CreateGgScalesError, TOVRIN_CREATE_GG_SCALES_ERROR)

struct CreateGgScales {
  using Reply = Result<config::Scales, Report<CreateGgScalesError>>;
  std::string name;
  std::string port_path;
  std::uint32_t baud_rate = 0;
  bool use_absolute_value = false;
};

// Port paths are equal when they have the same bytes: no case folding, no trimming.
// Only G&G entries hold a port; `except` is never counted as a conflict.
bool port_is_taken(const config::ScalesMap& scales, const std::string& port_path, const config::Uuid* except = nullptr);

}  // namespace tovrin::server::scales
