/*
 * Answers GetConfig with a copy of the live configuration.
 */
#include "server/actors/config/get_config.hpp"

namespace tovrin::server::config {

Config ConfigManager::handle(GetConfig) { return config_; }

}  // namespace tovrin::server::config
