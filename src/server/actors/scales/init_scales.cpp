/*
 * Starts the driver actor of a G&G entry. It reads the configuration and returns quietly for an
 * unknown id, a non-G&G entry, or a driver already running without force. Otherwise it replaces
 * any stored driver address with a newly spawned actor.
 */
#include "server/actors/scales/init_scales.hpp"

#include "report/unwrap.hpp"
#include "server/actors/config/get_config.hpp"
#include "server/actors/scales/scales_manager.hpp"

#include <spdlog/spdlog.h>

namespace tovrin::server::scales {

asio::awaitable<void> ScalesManager::handle(InitScales msg) {
  auto config = unwrap(InitScalesError::UnableToLoadConfig, co_await config_.ask(config::GetConfig{}));
  if (!config) {
    spdlog::error("{}", config.error().chain());
    co_return;
  }
  const auto& scales = config->scales.scales;
  auto entry = scales.find(msg.id);
  if (entry == scales.end()) co_return;
  const auto* gg = std::get_if<config::GG>(&entry->second.driver);
  if (gg == nullptr) co_return;
  // Without force, a second InitScales for the same id leaves the running driver in place.
  if (!msg.force && drivers_.contains(msg.id)) co_return;

  // The old driver actor ends once no reading task holds its address any more.
  drivers_.erase(msg.id);
  // The factory is built from the entry's port path and baud rate as stored at this moment.
  auto factory = options_.make_factory(runtime_executor(), *gg);
  auto driver_actor = actor::spawn(runtime_executor(), driver::ScalesDriverActor(std::move(factory), options_.driver_timings));
  drivers_.emplace(msg.id, std::move(driver_actor));
}

}  // namespace tovrin::server::scales
