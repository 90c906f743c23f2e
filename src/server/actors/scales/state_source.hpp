// What reading a state needs of one configuration entry, and how a state reaches its
// requester: at once for a virtual or missing entry, relayed from the device's reading
// for a G&G entry. Shared by GetState and GetStates.
#pragma once

#include "actor/oneshot.hpp"
#include "scales/scales_error.hpp"
#include "server/actors/config/model.hpp"
#include "server/actors/scales/get_state.hpp"

#include <boost/asio/awaitable.hpp>

#include <optional>

namespace tovrin::server::scales {

struct StateSource {
  enum class Kind : unsigned char { Missing, Virtual, Device };
  Kind kind = Kind::Missing;
  // A virtual entry's reading, already its absolute value when the entry asks for that.
  ScalesReading reading{};
  // Whether a device's readings become their absolute values.
  bool use_absolute_value = false;
};

// What reading the state of the entry `id` needs of the configuration; the query of the
// state reads, which copy nothing else of the entry.
StateSource state_source(const config::Config& config, const config::Uuid& id);

// The answer for an entry without a device: a virtual entry's reading, or the error of
// a missing entry.
ScalesStateResult answer_at_once(const StateSource& source);

ScalesReading apply_absolute_value(ScalesReading reading, bool use_absolute_value);

// Carries the driver actor's result into the requester's channel or slot.
template <class Sender>
boost::asio::awaitable<void> relay(actor::OneshotReceiver<ReadingResult> from, Sender to, bool use_absolute_value) {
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

}  // namespace tovrin::server::scales
