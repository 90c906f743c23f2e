#include "server/actors/config/get_config.hpp"

namespace tovrin {

Config ConfigManager::handle(GetConfig) { return config_; }

}  // namespace tovrin
