// ScalesManager: the actor through which the API reaches the scales. It runs one
// ScalesDriverActor per G&G entry and reads everything else from ConfigManager at
// the moment it needs it; it never holds the configuration itself.
#pragma once

#include "actor/actor.hpp"
#include "scales/driver/driver_factory.hpp"
#include "scales/driver/scales_driver_actor.hpp"
#include "server/actors/config/config_manager.hpp"
#include "server/actors/scales/create_gg_scales.hpp"
#include "server/actors/scales/create_virtual_scales.hpp"
#include "server/actors/scales/get_all_scales.hpp"
#include "server/actors/scales/get_scales.hpp"
#include "server/actors/scales/get_state.hpp"
#include "server/actors/scales/get_states.hpp"
#include "server/actors/scales/init_all_scales.hpp"
#include "server/actors/scales/init_scales.hpp"
#include "server/actors/scales/remove_scales.hpp"
#include "server/actors/scales/update_gg_scales.hpp"
#include "server/actors/scales/update_virtual_scales.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstddef>
#include <functional>
#include <unordered_map>

namespace tovrin::server::scales {

namespace asio = boost::asio;

struct ScalesManagerOptions {
  // Builds the factory of a G&G entry's device driver; tests put stand-ins here.
  std::function<driver::DriverFactory(asio::any_io_executor, const config::GG&)> make_factory;
  driver::DriverTimings driver_timings{};
};

// Identifier hashing keyed at random for each manager.
struct SeededUuidHash {
  std::size_t seed;
  std::size_t operator()(const config::Uuid& id) const noexcept;
};

class ScalesManager : public actor::Actor<ScalesManager> {
 public:
  explicit ScalesManager(actor::Address<config::ConfigManager> config, ScalesManagerOptions options = {});

  asio::awaitable<void> started();

  asio::awaitable<void> handle(InitAllScales msg);
  asio::awaitable<void> handle(InitScales msg);
  asio::awaitable<GetState::Reply> handle(GetState msg);
  asio::awaitable<void> handle(GetStates msg);
  asio::awaitable<GetAllScales::Reply> handle(GetAllScales msg);
  asio::awaitable<GetScales::Reply> handle(GetScales msg);
  asio::awaitable<RemoveScales::Reply> handle(RemoveScales msg);
  asio::awaitable<CreateGgScales::Reply> handle(CreateGgScales msg);
  asio::awaitable<UpdateGgScales::Reply> handle(UpdateGgScales msg);
  asio::awaitable<CreateVirtualScales::Reply> handle(CreateVirtualScales msg);
  asio::awaitable<UpdateVirtualScales::Reply> handle(UpdateVirtualScales msg);

 private:
  using DriverAddress = actor::Address<driver::ScalesDriverActor>;

  // The channel of a G&G entry's next reading from its driver actor, or the error
  // GetState answers with (a driver not started yet is started now).
  using DeviceReading = Result<actor::OneshotReceiver<ReadingResult>, Report<GetStateError>>;
  asio::awaitable<DeviceReading> device_reading(const config::Uuid& id);

  actor::Address<config::ConfigManager> config_;
  ScalesManagerOptions options_;
  std::unordered_map<config::Uuid, DriverAddress, SeededUuidHash> drivers_;
};

// A copy of the entry `id`, or none; the query of every single-entry lookup.
std::optional<config::Scales> find_entry(const config::Config& config, const config::Uuid& id);

}  // namespace tovrin::server::scales
