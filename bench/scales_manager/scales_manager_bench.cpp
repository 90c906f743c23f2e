// GetState of virtual entries through the scales manager, the path every API poll
// takes: the ask, the manager's lookup in ConfigManager, and the reply channel.
#include "server/actors/config/fetch.hpp"
#include "server/actors/config/update_config.hpp"
#include "server/actors/config/utils.hpp"
#include "server/actors/scales/scales_manager.hpp"
#include "support/run_sync.hpp"

#include <benchmark/benchmark.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <atomic>
#include <filesystem>
#include <future>
#include <vector>

namespace tovrin {

using namespace server::config;
using namespace server::scales;

namespace {

// Holds a runtime, a ConfigManager over a fresh config file, and a ScalesManager that reads from
// that ConfigManager. The config contains `entries` virtual scales, and their ids are kept in
// order.
struct Back {
  Runtime rt;
  std::filesystem::path dir;
  actor::Address<ConfigManager> config;
  actor::Address<ScalesManager> manager;
  std::vector<Uuid> ids;

  explicit Back(std::size_t entries, unsigned threads = 0) : rt(threads) {
    // The directory name includes the process id, and any leftover from an earlier run under the
    // same name is removed first, so load_config starts from an empty folder.
    dir = std::filesystem::temp_directory_path() / "tovrin-bench";
    dir += std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    auto loaded = test::run_sync(rt, load_config(dir / "tovrin/config.json"));
    config = actor::spawn(rt.executor(), ConfigManager(std::move(loaded->config), std::move(loaded->file)));
    for (std::size_t i = 0; i < entries; ++i) {
      // Every entry is virtual, weighs 1.5 g, and is named after its index.
      Scales s{new_uuid(), std::to_string(i), VirtualScales{UnitOfMass::Gram, 1.5}, false};
      ids.push_back(s.id);
      // Each entry is added by its own update, which captures the entry by value. Each update is
      // awaited before the next starts, so the ids list and the config stay in the same order.
      auto add = UpdateConfig{[s](Config& c) { c.scales.scales.insert_or_assign(s.id, s); }};
      auto r = test::run_sync(rt, config.ask(std::move(add)));
      (void)r;
    }
    // The manager is spawned only after every entry is in the config.
    manager = actor::spawn(rt.executor(), ScalesManager(config));
  }
  // Teardown runs in order: both addresses are released, then the runtime is stopped and joined,
  // and only then is the folder removed, so no actor still holds the file.
  ~Back() {
    manager = {};
    config = {};
    rt.stop();
    rt.join();
    std::filesystem::remove_all(dir);
  }
};

// Awaits two stages: the ask, whose reply carries a receiver, and then recv on that receiver for
// the state. A failure at either stage, or in the state itself, returns false.
asio::awaitable<bool> get_state(actor::Address<ScalesManager> manager, Uuid id) {
  auto sent = co_await manager.ask(GetState{id});
  if (!sent || !sent.value()) co_return false;
  auto got = co_await sent.value().value().recv();
  co_return got.ok() && got.value().ok();
}

// `askers` coroutines, each asking in a loop, until `per_asker` states each.
asio::awaitable<long> asker(actor::Address<ScalesManager> manager, Uuid id, long count) {
  // Counts only successful states, so a failed GetState lowers the total instead of ending the
  // loop.
  long ok = 0;
  for (long i = 0; i < count; ++i) ok += (co_await get_state(manager, id)) ? 1 : 0;
  co_return ok;
}

void BM_VirtualGetState(benchmark::State& state) {
  const auto askers = static_cast<std::size_t>(state.range(0));
  Back back(100);
  constexpr long kPerAsker = 2000;
  long total = 0;
  for (auto _ : state) {
    std::vector<std::future<long>> running;
    for (std::size_t i = 0; i < askers; ++i) {
      // Askers spread round-robin over the 100 ids. For example, 64 askers use ids[0] to ids[63]
      // once each, and a single asker uses only ids[0].
      running.push_back(asio::co_spawn(back.rt.executor(), asker(back.manager, back.ids[i % back.ids.size()], kPerAsker),
                                       asio::use_future));
    }
    // Waits on every future. The processed-item count then reflects successes only: askers × 2000
    // when none fail.
    for (auto& r : running) total += r.get();
  }
  state.SetItemsProcessed(total);
  state.counters["askers"] = static_cast<double>(askers);
}
BENCHMARK(BM_VirtualGetState)->Arg(1)->Arg(8)->Arg(64)->UseRealTime()->Unit(benchmark::kMillisecond);

// The latency of one GetState with nothing else going on.
void BM_VirtualGetStateLatency(benchmark::State& state) {
  Back back(100);
  test::run_sync(back.rt, [&]() -> asio::awaitable<void> {
    // A single coroutine issues one GetState per iteration, always on the same id.
    for (auto _ : state) benchmark::DoNotOptimize(co_await get_state(back.manager, back.ids[0]));
  }());
}
BENCHMARK(BM_VirtualGetStateLatency)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ConfigFetchLatency(benchmark::State& state) {
  Back back(100);
  test::run_sync(back.rt, [&]() -> asio::awaitable<void> {
    for (auto _ : state) {
      // Asks ConfigManager directly, with the lookup run inside the manager. This leaves out the
      // scales manager, so its cost shows when compared with the GetScales and GetState cases.
      auto r = co_await back.config.ask(Fetch{[id = back.ids[0]](const Config& c) { return find_entry(c, id); }});
      benchmark::DoNotOptimize(r.ok());
    }
  }());
}
void BM_GetScalesLatency(benchmark::State& state) {
  // The argument sets the runtime's thread count: 1, 2 or 8.
  Back back(100, static_cast<unsigned>(state.range(0)));
  test::run_sync(back.rt, [&]() -> asio::awaitable<void> {
    for (auto _ : state) {
      auto r = co_await back.manager.ask(GetScales{back.ids[0]});
      benchmark::DoNotOptimize(r.ok());
    }
  }());
}
BENCHMARK(BM_GetScalesLatency)->Arg(1)->Arg(2)->Arg(8)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConfigFetchLatency)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tovrin

BENCHMARK_MAIN();
