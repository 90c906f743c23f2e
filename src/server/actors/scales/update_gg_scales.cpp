/*
 * Changes a G&G scales entry inside the configuration. The handler packs the request into a
 * closure, and the config actor runs that closure against the live Config. The closure checks the
 * port, finds the entry, checks its driver and writes the given fields, then reports whether the
 * port path really changed. Only then does the handler tell itself to re-initialise that entry
 * with force set.
 */
#include "server/actors/scales/update_gg_scales.hpp"

#include "report/unwrap.hpp"
#include "server/actors/config/update_config.hpp"
#include "server/actors/scales/create_gg_scales.hpp"
#include "server/actors/scales/scales_manager.hpp"

#include <utility>

namespace tovrin::server::scales {

asio::awaitable<UpdateGgScales::Reply> ScalesManager::handle(UpdateGgScales msg) {
  using E = UpdateGgScalesError;
  using Changed = std::pair<bool, config::Scales>;
  // Copied before the move below, since msg belongs to the closure once it is captured.
  const config::Uuid id = msg.id;
  auto update =
      config::TryUpdateConfig{[msg = std::move(msg)](config::Config& c) -> Result<Changed, Report<GgUpdaterError>> {
        auto& scales = c.scales.scales;
        // The port check comes before the lookup.
        if (msg.port_path) {
          if (scales.empty()) return fail(Report<GgUpdaterError>(GgUpdaterError::ScalesNotFound));
          if (port_is_taken(scales, *msg.port_path, &msg.id)) {
            return fail(Report<GgUpdaterError>(GgUpdaterError::PortIsAlreadyTaken));
          }
        }
        auto it = scales.find(msg.id);
        if (it == scales.end()) return fail(Report<GgUpdaterError>(GgUpdaterError::ScalesNotFound));
        auto* gg = std::get_if<config::GG>(&it->second.driver);
        if (gg == nullptr) return fail(Report<GgUpdaterError>(GgUpdaterError::WrongDriver));

        config::Scales& entry = it->second;
        if (msg.name) entry.name = *msg.name;
        if (msg.baud_rate) gg->baud_rate = *msg.baud_rate;
        if (msg.use_absolute_value) entry.use_absolute_value = *msg.use_absolute_value;
        bool port_changed = false;
        if (msg.port_path) {
          // Compared before the write: sending the stored path again leaves port_changed false, so
          // the driver is not rebuilt.
          port_changed = gg->port_path != *msg.port_path;
          gg->port_path = *msg.port_path;
        }
        return Changed{port_changed, entry};
      }};
  auto updated = unwrap(E::UnableToUpdateConfig, co_await config_.ask(std::move(update)));
  if (!updated) co_return fail(std::move(updated).error());
  auto [port_changed, entry] = std::move(updated).value();
  // The configuration change is already in place here; a closed mailbox only fails the reply.
  if (port_changed && !self().tell(InitScales{.id = id, .force = true})) {
    co_return fail(Report<E>(E::UnableToReinitScales, Report<actor::AskError>(actor::AskError::MailboxClosed)));
  }
  co_return entry;
}

}  // namespace tovrin::server::scales
