#include "server/actors/scales/get_state.hpp"

#include "server/actors/config/fetch.hpp"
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
asio::awaitable<void> relay(actor::OneshotReceiver<ReadingResult> from, actor::OneshotSender<ScalesStateResult> to,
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

asio::awaitable<GetState::Reply> ScalesManager::handle(GetState msg) {
  auto entry = co_await config_.ask(Fetch{[id = msg.id](const Config& c) { return find_entry(c, id); }});
  if (!entry) co_return fail(Report<GetStateError>(GetStateError::UnableToLoadConfig, entry.error()));
  if (!entry.value()) co_return fail(Report<GetStateError>(GetStateError::ScalesNotFound));
  const Scales& scales = *entry.value();

  if (const auto* virtual_scales = std::get_if<VirtualScales>(&scales.driver)) {
    auto [tx, rx] = actor::oneshot<ScalesStateResult>();
    ScalesReading reading{virtual_scales->current_weight.value_or(0.0),
                          virtual_scales->current_uom.value_or(UnitOfMass::Kilogram)};
    tx.send(std::optional<ScalesReading>(apply_absolute_value(reading, scales.use_absolute_value)));
    co_return std::move(rx);
  }

  auto driver_actor = drivers_.find(msg.id);
  if (driver_actor == drivers_.end()) {
    self().tell(InitScales{.id = msg.id, .force = false});
    co_return fail(Report<GetStateError>(GetStateError::DriverNotInitialized));
  }
  auto reading = co_await driver_actor->second.ask(driver::GetState{});
  if (!reading) co_return fail(Report<GetStateError>(GetStateError::UnableToGetState, reading.error()));

  auto [tx, rx] = actor::oneshot<ScalesStateResult>();
  asio::co_spawn(runtime_executor(), relay(std::move(reading).value(), std::move(tx), scales.use_absolute_value),
                 asio::detached);
  co_return std::move(rx);
}

}  // namespace tovrin
