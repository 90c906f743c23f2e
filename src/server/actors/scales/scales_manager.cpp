/*
 * Builds the manager and its driver map, hashed with a random seed for each manager. If the
 * options carry no factory builder, it supplies one that builds the G&G device driver factory. On
 * start it queues a forced InitAllScales, so every G&G entry gets a new driver actor.
 */
#include "server/actors/scales/scales_manager.hpp"

#include "scales/gg/driver_factory.hpp"

#include <boost/functional/hash.hpp>

#include <random>

namespace tovrin::server::scales {

namespace {

std::size_t random_seed() {
  std::random_device device;
  // One 32-bit draw shifted left by 32 and XOR-ed with a second draw fills a 64-bit size_t.
  return (static_cast<std::size_t>(device()) << 32) ^ device();
}

}  // namespace

std::size_t SeededUuidHash::operator()(const config::Uuid& id) const noexcept {
  // The seed is the starting value into which hash_range mixes each byte of the identifier.
  std::size_t h = seed;
  boost::hash_range(h, id.begin(), id.end());
  return h;
}

ScalesManager::ScalesManager(actor::Address<config::ConfigManager> config, ScalesManagerOptions options)
    : config_(std::move(config)), options_(std::move(options)), drivers_(0, SeededUuidHash{random_seed()}) {
  if (!options_.make_factory) {
    options_.make_factory = [](asio::any_io_executor ex, const config::GG& gg) {
      return gg::driver_factory(std::move(ex), gg.port_path, gg.baud_rate);
    };
  }
}

asio::awaitable<void> ScalesManager::started() {
  self().tell(InitAllScales{.force = true});
  co_return;
}

// Returns a copy, so the result can leave the Fetch as a value.
std::optional<config::Scales> find_entry(const config::Config& config, const config::Uuid& id) {
  const auto& scales = config.scales.scales;
  auto it = scales.find(id);
  if (it == scales.end()) return std::nullopt;
  return it->second;
}

}  // namespace tovrin::server::scales
