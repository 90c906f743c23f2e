/*
 * Answers GetScales through find_entry run inside ConfigManager. An unknown id gives an empty
 * optional; a failed ask gives UnableToReadConfig.
 */
#include "server/actors/scales/get_scales.hpp"

#include "report/unwrap.hpp"
#include "server/actors/config/fetch.hpp"
#include "server/actors/scales/scales_manager.hpp"

namespace tovrin::server::scales {

asio::awaitable<GetScales::Reply> ScalesManager::handle(GetScales msg) {
  co_return unwrap(
      GetScalesError::UnableToReadConfig,
      co_await config_.ask(config::Fetch{[id = msg.id](const config::Config& c) { return find_entry(c, id); }}));
}

}  // namespace tovrin::server::scales
