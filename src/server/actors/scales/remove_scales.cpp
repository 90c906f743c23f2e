#include "server/actors/scales/remove_scales.hpp"

#include "report/unwrap.hpp"
#include "server/actors/config/fetch.hpp"
#include "server/actors/config/update_config.hpp"
#include "server/actors/scales/scales_manager.hpp"

namespace tovrin::server::scales {

asio::awaitable<RemoveScales::Reply> ScalesManager::handle(RemoveScales msg) {
  auto entry =
      unwrap(RemoveScalesError::UnableToGetConfig,
             co_await config_.ask(config::Fetch{[id = msg.id](const config::Config& c) { return find_entry(c, id); }}));
  if (!entry) co_return fail(std::move(entry).error());

  // The driver actor goes first; a reading in flight keeps it alive until it is delivered.
  if (entry.value() && std::holds_alternative<config::GG>(entry.value()->driver)) drivers_.erase(msg.id);

  co_return unwrap(
      RemoveScalesError::UnableToUpdateConfig,
      co_await config_.ask(config::UpdateConfig{[id = msg.id](config::Config& c) { c.scales.scales.erase(id); }}));
}

}  // namespace tovrin::server::scales
