// The configuration store's costs: writing and reading a configuration of 1000
// entries, and an update round trip through ConfigManager with its durable write.
#include "actor/actor.hpp"
#include "runtime/runtime.hpp"
#include "server/actors/config/reader.hpp"
#include "server/actors/config/update_config.hpp"
#include "server/actors/config/writer.hpp"
#include "support/run_sync.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace tovrin {

using namespace server::config;

namespace {

// Starts from the defaults and adds `entries` scales entries, each under a fresh id. Even indices
// keep the GG serial driver and get true for the last constructor argument. Odd indices switch to
// a virtual driver whose weight grows with the index, so both driver kinds get serialized.
// Example: entries=3 gives GG at 0 and 2, and virtual at 1 with 1235.5678 g.
Config config_of(int entries) {
  Config config = default_config();
  for (int i = 0; i < entries; ++i) {
    Scales s{new_uuid(), "Scales number " + std::to_string(i), GG{"/dev/ttyUSB" + std::to_string(i), 9600}, i % 2 == 0};
    if (i % 2) s.driver = VirtualScales{UnitOfMass::Gram, 1234.5678 + i};
    config.scales.scales.emplace(s.id, std::move(s));
  }
  return config;
}

void BM_Serialize(benchmark::State& state) {
  const Config config = config_of(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Only the last length is kept. SetBytesProcessed multiplies it by the iteration count, which
    // holds because the same config always yields the same text.
    std::string text = serialize_config(config);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_Serialize)->Arg(1000);

void BM_Parse(benchmark::State& state) {
  // The text is built once, before the loop, so only parsing is timed.
  const std::string text = serialize_config(config_of(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    auto parsed = parse_config(text);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Parse)->Arg(1000);

void BM_UpdateRoundTrip(benchmark::State& state) {
  // mkdtemp rewrites the trailing XXXXXX in place, which is why it gets the string's own buffer.
  std::string folder = (std::filesystem::temp_directory_path() / "tovrin-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  {
    // This inner scope destroys the manager and the runtime before remove_all deletes the folder
    // they write into.
    Runtime rt(2);
    auto loaded = test::run_sync(rt, load_config(std::filesystem::path(folder) / "config.json"));
    if (!loaded) {
      state.SkipWithError(loaded.error().chain().c_str());
      return;
    }
    Config config = config_of(static_cast<int>(state.range(0)));
    // The generated entries replace the loaded config's content, but the id read from the file is
    // kept.
    config.id = loaded->config.id;
    auto manager = actor::spawn(rt.executor(), ConfigManager(std::move(config), std::move(loaded->file)));
    int round = 0;
    for (auto _ : state) {
      // Each round sets the name to a new number (1, 2, 3, ...), so every update really changes
      // the config. The outer check covers the ask itself, and the inner one covers the update's
      // own result.
      auto reply = test::run_sync(rt, manager.ask(UpdateConfig{[n = ++round](Config& c) { c.name = std::to_string(n); }}));
      if (!reply || !*reply) state.SkipWithError("update failed");
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_UpdateRoundTrip)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace tovrin

BENCHMARK_MAIN();
