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

}  // namespace

asio::awaitable<std::optional<Report<GetStateError>>> ScalesManager::read_state(const Uuid& id,
                                                                               const std::optional<Scales>& entry,
                                                                               ScalesStateSender& to) {
  using Error = std::optional<Report<GetStateError>>;
  if (!entry) co_return Error(Report<GetStateError>(GetStateError::ScalesNotFound));
  const Scales& scales = *entry;

  if (const auto* virtual_scales = std::get_if<VirtualScales>(&scales.driver)) {
    ScalesReading reading{virtual_scales->current_weight.value_or(0.0),
                          virtual_scales->current_uom.value_or(UnitOfMass::Kilogram)};
    to.send(std::optional<ScalesReading>(apply_absolute_value(reading, scales.use_absolute_value)));
    co_return std::nullopt;
  }

  auto driver_actor = drivers_.find(id);
  if (driver_actor == drivers_.end()) {
    self().tell(InitScales{.id = id, .force = false});
    co_return Error(Report<GetStateError>(GetStateError::DriverNotInitialized));
  }
  auto reading = co_await driver_actor->second.ask(driver::GetState{});
  if (!reading) co_return Error(Report<GetStateError>(GetStateError::UnableToGetState, reading.error()));
  asio::co_spawn(runtime_executor(), relay(std::move(reading).value(), std::move(to), scales.use_absolute_value),
                 asio::detached);
  co_return std::nullopt;
}

asio::awaitable<GetState::Reply> ScalesManager::handle(GetState msg) {
  auto entry = co_await config_.ask(Fetch{[id = msg.id](const Config& c) { return find_entry(c, id); }});
  if (!entry) co_return fail(Report<GetStateError>(GetStateError::UnableToLoadConfig, entry.error()));
  auto [tx, rx] = actor::oneshot<ScalesStateResult>();
  auto refused = co_await read_state(msg.id, entry.value(), tx);
  if (refused) co_return fail(std::move(*refused));
  co_return std::move(rx);
}

asio::awaitable<void> ScalesManager::handle(GetStates msg) {
  std::vector<Uuid> ids;
  ids.reserve(msg.requests.size());
  for (const StateRequest& r : msg.requests) ids.push_back(r.id);
  Fetch lookup{[ids = std::move(ids)](const Config& c) {
    std::vector<std::optional<Scales>> found;
    found.reserve(ids.size());
    for (const Uuid& id : ids) found.push_back(find_entry(c, id));
    return found;
  }};
  auto entries = co_await config_.ask(std::move(lookup));
  for (std::size_t i = 0; i < msg.requests.size(); ++i) {
    StateRequest& r = msg.requests[i];
    if (!entries) {
      r.to.send(fail(Report<GetStateError>(GetStateError::UnableToLoadConfig, entries.error())));
      continue;
    }
    auto refused = co_await read_state(r.id, entries.value()[i], r.to);
    if (refused) r.to.send(fail(std::move(*refused)));
  }
}

}  // namespace tovrin
