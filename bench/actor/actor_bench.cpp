// Actor runtime: the round trip of one request (ask -> reply) and one-way throughput.
#include "actor/actor.hpp"
#include "runtime/runtime.hpp"
#include "support/run_sync.hpp"

#include <benchmark/benchmark.h>

#include <atomic>

namespace tovrin {
namespace {

struct Ping {
  using Reply = int;
  int value;
};
struct Tick {};

struct Counter {
  std::shared_ptr<std::atomic<long>> ticks;
  int handle(Ping p) { return p.value + 1; }
  void handle(Tick) { ticks->fetch_add(1, std::memory_order_relaxed); }
};

// One iteration is one ask and its reply, awaited from a coroutine on another strand.
void BM_AskRoundTrip(benchmark::State& state) {
  Runtime rt(static_cast<unsigned>(state.range(0)));
  auto ticks = std::make_shared<std::atomic<long>>(0);
  auto addr = actor::spawn(rt.executor(), Counter{ticks});
  test::run_sync(rt, [&]() -> asio::awaitable<void> {
    for (auto _ : state) {
      auto r = co_await addr.ask(Ping{1});
      benchmark::DoNotOptimize(r.ok());
    }
  }());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AskRoundTrip)->Arg(1)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OnewayThroughput(benchmark::State& state) {
  Runtime rt(4);
  auto ticks = std::make_shared<std::atomic<long>>(0);
  auto addr = actor::spawn(rt.executor(), Counter{ticks});
  long sent = 0;
  for (auto _ : state) {
    const long n = 10000;
    for (long i = 0; i < n; ++i) addr.tell(Tick{});
    sent += n;
    // Wait for the actor to take them all: a request queues behind them.
    auto r = test::run_sync(rt, addr.ask(Ping{0}));
    benchmark::DoNotOptimize(r.ok());
  }
  state.SetItemsProcessed(sent);
}
BENCHMARK(BM_OnewayThroughput)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tovrin

BENCHMARK_MAIN();
