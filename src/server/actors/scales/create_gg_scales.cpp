/*
 * Creates a G&G entry in two steps. First, a TryUpdateConfig updater runs inside ConfigManager; it
 * refuses a taken port, otherwise it inserts the new entry and returns it. Once the entry is
 * stored, the manager queues InitScales to itself, so the driver actor is started for the saved
 * entry.
 */
#include "server/actors/scales/create_gg_scales.hpp"

#include "report/unwrap.hpp"
#include "server/actors/config/update_config.hpp"
#include "server/actors/scales/scales_manager.hpp"

namespace tovrin::server::scales {

bool port_is_taken(const config::ScalesMap& scales, const std::string& port_path, const config::Uuid* except) {
  for (const auto& [id, entry] : scales) {
    // Skipping the excluded identifier lets an entry keep its own port when it is compared against
    // the map.
    if (except != nullptr && id == *except) continue;
    const auto* gg = std::get_if<config::GG>(&entry.driver);
    if (gg != nullptr && gg->port_path == port_path) return true;
  }
  return false;
}

asio::awaitable<CreateGgScales::Reply> ScalesManager::handle(CreateGgScales msg) {
  using E = CreateGgScalesError;
  auto create = config::TryUpdateConfig{
      [msg = std::move(msg)](config::Config& c) -> Result<config::Scales, Report<PortIsAlreadyTaken>> {
        auto& scales = c.scales.scales;
        // The port check and the insert run within the same updater, on the same map.
        if (port_is_taken(scales, msg.port_path)) return fail(Report<PortIsAlreadyTaken>(PortIsAlreadyTaken{}));
        config::Scales entry{.id = config::new_uuid(),
                             .name = msg.name,
                             .driver = config::GG{.port_path = msg.port_path, .baud_rate = msg.baud_rate},
                             .use_absolute_value = msg.use_absolute_value};
        scales.insert_or_assign(entry.id, entry);
        return entry;
      }};
  auto created = unwrap(E::UnableToUpdateConfig, co_await config_.ask(std::move(create)));
  if (!created) co_return fail(std::move(created).error());
  config::Scales entry = std::move(created).value();
  // If the manager's own mailbox is closed, the entry is already saved, but the reply is still
  // UnableToInitScales.
  if (!self().tell(InitScales{.id = entry.id, .force = false})) {
    co_return fail(Report<E>(E::UnableToInitScales, Report<actor::AskError>(actor::AskError::MailboxClosed)));
  }
  co_return entry;
}

}  // namespace tovrin::server::scales
