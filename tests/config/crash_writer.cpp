// Helper process of the crash test: loads the configuration at argv[1] and updates it
// through ConfigManager round after round, printing each round once its write has
// completed, until it is killed.
#include "actor/actor.hpp"
#include "crash_rounds.hpp"
#include "runtime/runtime.hpp"
#include "server/actors/config/update_config.hpp"
#include "support/run_sync.hpp"

#include <cstdio>

int main(int argc, char** argv) {
  using namespace tovrin;
  using namespace tovrin::server::config;
  if (argc != 2) return 2;
  Runtime rt(2);
  auto loaded = test::run_sync(rt, load_config(argv[1]));
  if (!loaded) {
    std::fprintf(stderr, "%s\n", loaded.error().chain().c_str());
    return 1;
  }
  const auto start = test::round_of(loaded->config);
  if (!start) return 1;
  auto manager = actor::spawn(rt.executor(), ConfigManager(std::move(loaded->config), std::move(loaded->file)));
  for (int round = *start + 1;; ++round) {
    auto reply = test::run_sync(rt, manager.ask(UpdateConfig{[round](Config& c) { test::apply_round(c, round); }}));
    if (!reply || !*reply) return 1;
    std::printf("%d\n", round);
    std::fflush(stdout);
  }
}
