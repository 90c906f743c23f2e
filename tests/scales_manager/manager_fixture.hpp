// A ScalesManager on a real ConfigManager over a temporary config.json, with fast
// device timings and a record of every driver actor it builds.
#pragma once

#include "config/fixtures.hpp"
#include "scales/gg/driver_factory.hpp"
#include "server/actors/config/fetch.hpp"
#include "server/actors/config/get_config.hpp"
#include "server/actors/config/update_config.hpp"
#include "server/actors/config/utils.hpp"
#include "server/actors/scales/scales_manager.hpp"
#include "support/gg_simulator.hpp"
#include "support/run_sync.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <list>
#include <mutex>
#include <vector>

namespace tovrin::test {

namespace config = server::config;
namespace scales = server::scales;

using namespace std::chrono_literals;

inline constexpr gg::GgTimings kFastGg{.reply_timeout = 300ms, .attempt_pause = 50ms, .attempts = 3};

class ManagerFixture : public ::testing::Test {
 protected:
  // Simulated scales outlive the runtime: a driver still retrying after a test must
  // never reach a pseudo-terminal that the system has given to another test.
  std::list<GgSimulator> simulators;
  Runtime rt{4};

  GgSimulator& simulator() { return simulators.emplace_back(); }

  TempDir dir;
  std::shared_ptr<config::WriteFaults> faults = std::make_shared<config::WriteFaults>();
  actor::Address<config::ConfigManager> config_manager;
  actor::Address<scales::ScalesManager> manager;
  // The device timings of every driver actor the manager builds.
  gg::GgTimings gg_timings = kFastGg;

  // Starts ConfigManager on a fresh file holding `entries`, then the manager.
  void start(std::initializer_list<config::Scales> entries = {}, driver::DriverTimings timings = {}) {
    auto loaded = run_sync(rt, config::load_config(dir / "tovrin/config.json", faults));
    ASSERT_TRUE(loaded.ok()) << loaded.error().chain();
    config_manager =
        actor::spawn(rt.executor(), config::ConfigManager(std::move(loaded->config), std::move(loaded->file)));
    std::vector<config::Scales> seed(entries);
    auto seeded = run_sync(rt, config_manager.ask(config::UpdateConfig{[seed](config::Config& c) {
      for (const auto& s : seed) c.scales.scales.insert_or_assign(s.id, s);
    }}));
    ASSERT_TRUE(seeded.ok() && seeded->ok());
    scales::ScalesManagerOptions options;
    options.driver_timings = timings;
    options.make_factory = [this](asio::any_io_executor ex, const config::GG& gg) {
      {
        std::lock_guard lock(mutex_);
        built_.push_back(gg);
      }
      return gg::driver_factory(std::move(ex), gg.port_path, gg.baud_rate, gg_timings);
    };
    manager = actor::spawn(rt.executor(), scales::ScalesManager(config_manager, options));
    // The start hook queues InitAllScales behind whatever came first; two round trips
    // see it handled, so the tests' own messages come after it.
    settle();
    settle();
  }

  // The G&G settings of every driver actor built so far, in order.
  std::vector<config::GG> built() {
    std::lock_guard lock(mutex_);
    return built_;
  }

  // Waits until `n` driver actors have been built (they are built by one-way messages).
  bool wait_built(std::size_t n, std::chrono::milliseconds limit = 5s) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      if (built().size() >= n) return true;
      std::this_thread::sleep_for(2ms);
    }
    return false;
  }

  // Lets the manager finish the messages queued so far.
  void settle() {
    auto r = run_sync(rt, manager.ask(scales::GetAllScales{}));
    ASSERT_TRUE(r.ok());
  }

  template <class M>
  typename M::Reply ask(M msg) {
    auto r = run_sync(rt, manager.ask(std::move(msg)));
    if (!r.ok()) throw std::runtime_error(r.error().chain());
    return std::move(r).value();
  }

  // The state of one entry, the way the API asks for it.
  scales::ScalesStateResult state(const config::Uuid& id) {
    return run_sync(rt, [this, id]() -> asio::awaitable<scales::ScalesStateResult> {
      auto sent = co_await manager.ask(scales::GetState{id});
      if (!sent) co_return fail(Report<scales::GetStateError>(scales::GetStateError::UnableToGetState, sent.error()));
      if (!sent.value()) co_return fail(std::move(sent.value()).error());
      auto result = co_await sent.value().value().recv();
      if (!result)
        co_return fail(Report<scales::GetStateError>(scales::GetStateError::UnableToGetState, result.error()));
      co_return std::move(result).value();
    }());
  }

  // The states of `ids` asked for in one GetStates message, in the same order.
  std::vector<scales::ScalesStateResult> states(const std::vector<config::Uuid>& ids) {
    return run_sync(rt,
                    [](actor::Address<scales::ScalesManager> to,
                       std::vector<config::Uuid> wanted) -> asio::awaitable<std::vector<scales::ScalesStateResult>> {
                      auto [tx, rx] = actor::answers<scales::ScalesStateResult>(wanted.size());
                      scales::GetStates message{wanted, std::move(tx)};
                      to.tell(std::move(message));
                      std::vector<scales::ScalesStateResult> out;
                      for (std::size_t i = 0; i < wanted.size(); ++i) {
                        auto result = co_await rx.recv_unless_expired(i);
                        if (!result) {
                          out.push_back(fail(Report<scales::GetStateError>(scales::GetStateError::UnableToGetState)));
                        } else if (!*result) {
                          out.push_back(fail(
                              Report<scales::GetStateError>(scales::GetStateError::UnableToGetState, result->error())));
                        } else {
                          out.push_back(std::move(*result).value());
                        }
                      }
                      co_return out;
                    }(manager, ids));
  }

  std::string file_text() { return read_file(dir / "tovrin/config.json"); }

 private:
  std::mutex mutex_;
  std::vector<config::GG> built_;
};

}  // namespace tovrin::test
