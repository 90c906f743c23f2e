#include "server/actors/scales/get_state.hpp"

#include "server/actors/config/fetch.hpp"
#include "server/actors/scales/get_states.hpp"
#include "server/actors/scales/scales_manager.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <cmath>

namespace tovrin {

namespace {

ScalesReading apply_absolute_value(ScalesReading reading, bool use_absolute_value) {
  if (use_absolute_value) reading.weight = std::fabs(reading.weight);
  return reading;
}

// Carries the driver actor's result into the requester's channel.
asio::awaitable<void> relay(actor::OneshotReceiver<ReadingResult> from, ScalesStateSender to,
                            bool use_absolute_value) {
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

// What read_state does for an entry without a device, at once: sends a virtual entry's
// reading, or gives back the error for a missing entry.
std::optional<Report<GetStateError>> answer_at_once(const StateSource& source, ScalesStateSender& to) {
  if (source.kind == StateSource::Kind::Missing) return Report<GetStateError>(GetStateError::ScalesNotFound);
  to.send(std::optional<ScalesReading>(source.reading));
  return std::nullopt;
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

asio::awaitable<std::optional<Report<GetStateError>>> ScalesManager::read_state(const Uuid& id,
                                                                               const StateSource& source,
                                                                               ScalesStateSender& to) {
  using Error = std::optional<Report<GetStateError>>;
  if (source.kind != StateSource::Kind::Device) co_return answer_at_once(source, to);

  auto driver_actor = drivers_.find(id);
  if (driver_actor == drivers_.end()) {
    self().tell(InitScales{.id = id, .force = false});
    co_return Error(Report<GetStateError>(GetStateError::DriverNotInitialized));
  }
  auto reading = co_await driver_actor->second.ask(driver::GetState{});
  if (!reading) co_return Error(Report<GetStateError>(GetStateError::UnableToGetState, reading.error()));
  asio::co_spawn(runtime_executor(), relay(std::move(reading).value(), std::move(to), source.use_absolute_value),
                 asio::detached);
  co_return std::nullopt;
}

asio::awaitable<GetState::Reply> ScalesManager::handle(GetState msg) {
  auto source = co_await config_.ask(Fetch{[id = msg.id](const Config& c) { return state_source(c, id); }});
  if (!source) co_return fail(Report<GetStateError>(GetStateError::UnableToLoadConfig, source.error()));
  auto [tx, rx] = actor::oneshot<ScalesStateResult>();
  auto refused = co_await read_state(msg.id, source.value(), tx);
  if (refused) co_return fail(std::move(*refused));
  co_return std::move(rx);
}

asio::awaitable<void> ScalesManager::handle(GetStates msg) {
  std::vector<Uuid> ids;
  ids.reserve(msg.requests.size());
  for (const StateRequest& r : msg.requests) ids.push_back(r.id);
  Fetch lookup{[ids = std::move(ids)](const Config& c) {
    std::vector<StateSource> found;
    found.reserve(ids.size());
    for (const Uuid& id : ids) found.push_back(state_source(c, id));
    return found;
  }};
  auto sources = co_await config_.ask(std::move(lookup));
  for (std::size_t i = 0; i < msg.requests.size(); ++i) {
    StateRequest& r = msg.requests[i];
    if (!sources) {
      r.to.send(fail(Report<GetStateError>(GetStateError::UnableToLoadConfig, sources.error())));
      continue;
    }
    const StateSource& source = sources.value()[i];
    // Only an entry with a device needs the coroutine; the others are answered in place.
    std::optional<Report<GetStateError>> refused;
    if (source.kind == StateSource::Kind::Device) {
      auto awaited = co_await read_state(r.id, source, r.to);
      refused = std::move(awaited);
    } else {
      refused = answer_at_once(source, r.to);
    }
    if (refused) r.to.send(fail(std::move(*refused)));
  }
}

}  // namespace tovrin
