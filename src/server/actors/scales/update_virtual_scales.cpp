/*
 * Changes a virtual scales entry. The handler hands the config actor a closure that finds the
 * entry, checks that its driver is VirtualScales and writes the given fields, then replies with
 * the changed entry. Unlike the G&G update it has no port to check and never re-initialises
 * anything.
 */
#include "server/actors/scales/update_virtual_scales.hpp"

#include "report/unwrap.hpp"
#include "server/actors/config/update_config.hpp"
#include "server/actors/scales/scales_manager.hpp"

namespace tovrin::server::scales {

asio::awaitable<UpdateVirtualScales::Reply> ScalesManager::handle(UpdateVirtualScales msg) {
  using E = UpdateVirtualScalesError;
  auto update = config::TryUpdateConfig{
      [msg = std::move(msg)](config::Config& c) -> Result<config::Scales, Report<VirtualUpdaterError>> {
        auto& scales = c.scales.scales;
        auto it = scales.find(msg.id);
        if (it == scales.end()) return fail(Report<VirtualUpdaterError>(VirtualUpdaterError::ScalesNotFound));
        auto* virtual_scales = std::get_if<config::VirtualScales>(&it->second.driver);
        if (virtual_scales == nullptr) return fail(Report<VirtualUpdaterError>(VirtualUpdaterError::WrongDriver));
        config::Scales& entry = it->second;
        if (msg.name) entry.name = *msg.name;
        // The whole optional is assigned, but only when it holds a value, so none never clears the
        // stored unit; the weight below works the same way.
        if (msg.current_uom) virtual_scales->current_uom = msg.current_uom;
        if (msg.current_weight) virtual_scales->current_weight = msg.current_weight;
        if (msg.use_absolute_value) entry.use_absolute_value = *msg.use_absolute_value;
        return entry;
      }};
  auto updated = unwrap(E::UnableToUpdateConfig, co_await config_.ask(std::move(update)));
  if (!updated) co_return fail(std::move(updated).error());
  co_return std::move(updated).value();
}

}  // namespace tovrin::server::scales
