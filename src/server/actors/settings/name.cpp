/*
 * Serves the instance name from the configuration: GetName reads a config copy and returns its
 * name, and UpdateName sends a closure that writes the new one.
 */
#include "server/actors/settings/name.hpp"

#include "report/unwrap.hpp"
#include "server/actors/config/get_config.hpp"
#include "server/actors/config/update_config.hpp"
#include "server/actors/settings/settings_manager.hpp"

#include <utility>

namespace tovrin::server::settings {

asio::awaitable<GetName::Reply> SettingsManager::handle(GetName) {
  auto config = unwrap(GetNameError::UnableToGetConfig, co_await config_manager_.ask(config::GetConfig{}));
  if (!config) co_return fail(std::move(config).error());
  co_return std::move(config->name);
}

asio::awaitable<UpdateName::Reply> SettingsManager::handle(UpdateName msg) {
  // A named message: g++ 12 destroys a temporary passed inside co_await twice.
  config::UpdateConfig update{
      [name = std::move(msg.name)](config::Config& config) mutable { config.name = std::move(name); }};
  co_return unwrap(UpdateNameError::UnableToUpdateConfig, co_await config_manager_.ask(std::move(update)));
}

}  // namespace tovrin::server::settings
