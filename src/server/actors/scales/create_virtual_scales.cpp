#include "server/actors/scales/create_virtual_scales.hpp"

#include "report/unwrap.hpp"
#include "server/actors/config/update_config.hpp"
#include "server/actors/scales/scales_manager.hpp"

namespace tovrin::server::scales {

asio::awaitable<CreateVirtualScales::Reply> ScalesManager::handle(CreateVirtualScales msg) {
  using E = CreateVirtualScalesError;
  config::Scales entry{
      .id = config::new_uuid(),
      .name = std::move(msg.name),
      .driver = config::VirtualScales{.current_uom = msg.current_uom, .current_weight = msg.current_weight},
      .use_absolute_value = msg.use_absolute_value};
  // Messages are built outside the co_await: g++ 12 copies class temporaries of a
  // co_await operand bitwise, which breaks the strings they hold.
  auto insert = config::UpdateConfig{[entry](config::Config& c) {
    c.scales.scales.insert_or_assign(entry.id, entry);
    return entry;
  }};
  auto created = unwrap(E::UnableToUpdateConfig, co_await config_.ask(std::move(insert)));
  if (!created) co_return fail(std::move(created).error());
  co_return std::move(created).value();
}

}  // namespace tovrin::server::scales
