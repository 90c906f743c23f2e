/*
 * Builds the manager from a configuration and its file, and writes the live configuration whole
 * through write_config.
 */
#include "server/actors/config/config_manager.hpp"

#include "server/actors/config/utils.hpp"

namespace tovrin::server::config {

ConfigManager::ConfigManager(Config config, ConfigFile file) : config_(std::move(config)), file_(std::move(file)) {}

asio::awaitable<Result<Unit, Report<WriteConfigError>>> ConfigManager::write() {
  co_return co_await write_config(file_, config_);
}

}  // namespace tovrin::server::config
