// InitScales: starts (or, with `force`, restarts) the driver actor of one G&G entry.
// One-way; its handler fails only when ConfigManager cannot be reached, which
// nobody receives and which changes nothing.
#pragma once

#include "report/error_kind.hpp"
#include "server/actors/config/uuid.hpp"

#include <string_view>

namespace tovrin::server::scales {

struct InitScales {
  config::Uuid id{};
  bool force = false;
};

// The error of both initialisation handlers.
#define TOVRIN_INIT_SCALES_ERROR(X) X(UnableToLoadConfig, "Unable to load config")
TOVRIN_ERROR_KIND(InitScalesError, TOVRIN_INIT_SCALES_ERROR)

}  // namespace tovrin::server::scales
