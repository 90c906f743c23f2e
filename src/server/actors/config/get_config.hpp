// GetConfig: a deep copy of the whole configuration; later changes never show in it.
#pragma once

#include "server/actors/config/config_manager.hpp"

namespace tovrin::server::config {

struct GetConfig {
  using Reply = Config;
};

}  // namespace tovrin::server::config
