/*
 * Handles InitAllScales by loading the configuration once and queuing an InitScales with the same
 * force flag for every entry. InitScales itself skips entries that are not G&G. A load failure is
 * only logged.
 */
#include "server/actors/scales/init_all_scales.hpp"

#include "report/unwrap.hpp"
#include "server/actors/config/get_config.hpp"
#include "server/actors/scales/scales_manager.hpp"

#include <spdlog/spdlog.h>

namespace tovrin::server::scales {

asio::awaitable<void> ScalesManager::handle(InitAllScales msg) {
  auto config = unwrap(InitScalesError::UnableToLoadConfig, co_await config_.ask(config::GetConfig{}));
  if (!config) {
    spdlog::error("{}", config.error().chain());
    co_return;
  }
  auto me = self();
  for (const auto& [id, entry] : config->scales.scales) me.tell(InitScales{.id = id, .force = msg.force});
}

}  // namespace tovrin::server::scales
