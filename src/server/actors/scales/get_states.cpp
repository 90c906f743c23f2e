/*
 * Answers GetStates with one Fetch that computes the state source of every id. All non-device
 * slots are then filled in one batch. Each device slot then gets its own relay from its driver's
 * reading. Only the first min(ids, slots) positions are ever answered.
 */
#include "server/actors/scales/get_states.hpp"

#include "server/actors/config/fetch.hpp"
#include "server/actors/scales/scales_manager.hpp"
#include "server/actors/scales/state_source.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <algorithm>

namespace tovrin::server::scales {

asio::awaitable<void> ScalesManager::handle(GetStates msg) {
  config::Fetch lookup{[ids = msg.ids](const config::Config& c) {
    std::vector<StateSource> found;
    found.reserve(ids.size());
    for (const config::Uuid& id : ids) found.push_back(state_source(c, id));
    return found;
  }};
  auto sources = co_await config_.ask(std::move(lookup));
  // For example, with 3 ids and 2 slots the third id is looked up but never answered.
  const std::size_t n = std::min(msg.ids.size(), msg.to.size());
  if (!sources) {
    auto fill = msg.to.fill();
    for (std::size_t i = 0; i < n; ++i) {
      fill.send(i, fail(Report<GetStateError>(GetStateError::UnableToLoadConfig, sources.error())));
    }
    co_return;
  }
  const std::vector<StateSource>& found = sources.value();
  // Everything without a device is answered at once, with one wake-up for the batch;
  // a device's reading follows in its own time.
  {
    // This fill ends with its block, before the first co_await for a device reading.
    auto fill = msg.to.fill();
    for (std::size_t i = 0; i < n; ++i) {
      if (found[i].kind != StateSource::Kind::Device) fill.send(i, answer_at_once(found[i]));
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (found[i].kind != StateSource::Kind::Device) continue;
    // Device readings are requested one after another. Each request waits only for the receiver,
    // not for the reading itself.
    auto reading = co_await device_reading(msg.ids[i]);
    // take(i) gives slot i its own sender, which the relay uses to answer later.
    auto to = msg.to.take(i);
    if (!reading) {
      to.send(fail(std::move(reading).error()));
      continue;
    }
    asio::co_spawn(runtime_executor(), relay(std::move(reading).value(), std::move(to), found[i].use_absolute_value),
                   asio::detached);
  }
}

}  // namespace tovrin::server::scales
