/*
 * Builds a first-start configuration: a fresh identifier, the default name, no scales.
 */
#include "server/actors/config/model.hpp"

namespace tovrin::server::config {

Config default_config() { return Config{new_uuid(), Config::kDefaultName, ScalesConfig{}}; }

}  // namespace tovrin::server::config
