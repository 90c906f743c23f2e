#include "server/actors/scales/get_state.hpp"

#include "server/actors/config/fetch.hpp"
#include "server/actors/scales/get_states.hpp"
#include "server/actors/scales/scales_manager.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <algorithm>
#include <cmath>

namespace tovrin {

namespace {

ScalesReading apply_absolute_value(ScalesReading reading, bool use_absolute_value) {
  if (use_absolute_value) reading.weight = std::fabs(reading.weight);
  return reading;
}

// Carries the driver actor's result into the requester's channel or slot.
template <class Sender>
asio::awaitable<void> relay(actor::OneshotReceiver<ReadingResult> from, Sender to, bool use_absolute_value) {
  auto received = co_await from.recv();
  if (!received) {
    to.send(fail(Report<GetStateError>(GetStateError::UnableToGetState, received.error())));
    co_return;
  }
  auto& reading = received.value();
  if (!reading) {
    to.send(fail(Report<GetStateError>(GetStateError::UnableToGetState, Report<ScalesError>(reading.error()))));
    co_return;
  }
  to.send(std::optional<ScalesReading>(apply_absolute_value(reading.value(), use_absolute_value)));
}

// The answer for an entry without a device: a virtual entry's reading, or the error of
// a missing entry.
ScalesStateResult answer_at_once(const StateSource& source) {
  if (source.kind == StateSource::Kind::Missing) return fail(Report<GetStateError>(GetStateError::ScalesNotFound));
  return std::optional<ScalesReading>(source.reading);
}

}  // namespace

StateSource state_source(const Config& config, const Uuid& id) {
  const auto& scales = config.scales.scales;
  auto it = scales.find(id);
  if (it == scales.end()) return {};
  const Scales& entry = it->second;
  if (const auto* virtual_scales = std::get_if<VirtualScales>(&entry.driver)) {
    const ScalesReading stored{virtual_scales->current_weight.value_or(0.0),
                               virtual_scales->current_uom.value_or(UnitOfMass::Kilogram)};
    return {StateSource::Kind::Virtual, apply_absolute_value(stored, entry.use_absolute_value),
            entry.use_absolute_value};
  }
  return {StateSource::Kind::Device, {}, entry.use_absolute_value};
}

asio::awaitable<ScalesManager::DeviceReading> ScalesManager::device_reading(const Uuid& id) {
  auto driver_actor = drivers_.find(id);
  if (driver_actor == drivers_.end()) {
    self().tell(InitScales{.id = id, .force = false});
    co_return fail(Report<GetStateError>(GetStateError::DriverNotInitialized));
  }
  auto reading = co_await driver_actor->second.ask(driver::GetState{});
  if (!reading) co_return fail(Report<GetStateError>(GetStateError::UnableToGetState, reading.error()));
  co_return std::move(reading).value();
}

asio::awaitable<GetState::Reply> ScalesManager::handle(GetState msg) {
  auto source = co_await config_.ask(Fetch{[id = msg.id](const Config& c) { return state_source(c, id); }});
  if (!source) co_return fail(Report<GetStateError>(GetStateError::UnableToLoadConfig, source.error()));
  auto [tx, rx] = actor::oneshot<ScalesStateResult>();
  if (source.value().kind != StateSource::Kind::Device) {
    auto answer = answer_at_once(source.value());
    if (!answer) co_return fail(std::move(answer).error());
    tx.send(std::move(answer));
    co_return std::move(rx);
  }
  auto reading = co_await device_reading(msg.id);
  if (!reading) co_return fail(std::move(reading).error());
  const bool use_absolute_value = source.value().use_absolute_value;
  asio::co_spawn(runtime_executor(), relay(std::move(reading).value(), std::move(tx), use_absolute_value),
                 asio::detached);
  co_return std::move(rx);
}

asio::awaitable<void> ScalesManager::handle(GetStates msg) {
  Fetch lookup{[ids = msg.ids](const Config& c) {
    std::vector<StateSource> found;
    found.reserve(ids.size());
    for (const Uuid& id : ids) found.push_back(state_source(c, id));
    return found;
  }};
  auto sources = co_await config_.ask(std::move(lookup));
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
    auto fill = msg.to.fill();
    for (std::size_t i = 0; i < n; ++i) {
      if (found[i].kind != StateSource::Kind::Device) fill.send(i, answer_at_once(found[i]));
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (found[i].kind != StateSource::Kind::Device) continue;
    auto reading = co_await device_reading(msg.ids[i]);
    auto to = msg.to.take(i);
    if (!reading) {
      to.send(fail(std::move(reading).error()));
      continue;
    }
    asio::co_spawn(runtime_executor(), relay(std::move(reading).value(), std::move(to), found[i].use_absolute_value),
                   asio::detached);
  }
}

}  // namespace tovrin
