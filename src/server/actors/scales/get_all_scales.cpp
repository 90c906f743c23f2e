/*
 * Answers GetAllScales with a copy of the scales map made inside ConfigManager; a failed ask
 * becomes UnableToReadConfig.
 */
#include "server/actors/scales/get_all_scales.hpp"

#include "report/unwrap.hpp"
#include "server/actors/config/fetch.hpp"
#include "server/actors/scales/scales_manager.hpp"

namespace tovrin::server::scales {

asio::awaitable<GetAllScales::Reply> ScalesManager::handle(GetAllScales) {
  co_return unwrap(GetAllScalesError::UnableToReadConfig,
                   co_await config_.ask(config::Fetch{[](const config::Config& c) { return c.scales.scales; }}));
}

}  // namespace tovrin::server::scales
