/*
 * Answers GetState along a path chosen by state_source. A missing or virtual entry is answered by
 * filling a one-shot channel before returning its receiver. For a G&G entry, the manager asks the
 * driver actor for a reading. A detached relay then forwards that reading, with the absolute-value
 * option applied, into the same channel.
 */
#include "server/actors/scales/get_state.hpp"

#include "server/actors/config/fetch.hpp"
#include "server/actors/scales/scales_manager.hpp"
#include "server/actors/scales/state_source.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

namespace tovrin::server::scales {

asio::awaitable<ScalesManager::DeviceReading> ScalesManager::device_reading(const config::Uuid& id) {
  auto driver_actor = drivers_.find(id);
  if (driver_actor == drivers_.end()) {
    // A missing driver is queued to start, and this request fails with DriverNotInitialized. A
    // later request can find the driver running.
    self().tell(InitScales{.id = id, .force = false});
    co_return fail(Report<GetStateError>(GetStateError::DriverNotInitialized));
  }
  auto reading = co_await driver_actor->second.ask(driver::GetState{});
  if (!reading) co_return fail(Report<GetStateError>(GetStateError::UnableToGetState, reading.error()));
  co_return std::move(reading).value();
}

asio::awaitable<GetState::Reply> ScalesManager::handle(GetState msg) {
  auto source =
      co_await config_.ask(config::Fetch{[id = msg.id](const config::Config& c) { return state_source(c, id); }});
  if (!source) co_return fail(Report<GetStateError>(GetStateError::UnableToLoadConfig, source.error()));
  // The channel is created before the paths split, so both paths return the same receiver type.
  auto [tx, rx] = actor::oneshot<ScalesStateResult>();
  if (source.value().kind != StateSource::Kind::Device) {
    auto answer = answer_at_once(source.value());
    if (!answer) co_return fail(std::move(answer).error());
    // The sender is filled before returning, so the returned receiver already holds the answer.
    tx.send(std::move(answer));
    co_return std::move(rx);
  }
  auto reading = co_await device_reading(msg.id);
  if (!reading) co_return fail(std::move(reading).error());
  const bool use_absolute_value = source.value().use_absolute_value;
  // The relay is detached, so the handler returns the receiver without waiting for the device.
  asio::co_spawn(runtime_executor(), relay(std::move(reading).value(), std::move(tx), use_absolute_value),
                 asio::detached);
  co_return std::move(rx);
}

}  // namespace tovrin::server::scales
