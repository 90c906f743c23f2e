// Requesters of one simulated G&G scale at 9600 baud: 1000 coroutines ask the
// driver actor for readings as fast as they get answers, for 10 s (or
// TOVRIN_BENCH_SECONDS). Reported: results served, device readings, the most device
// requests in flight at once (must stay 1), requesters left without a result, errors,
// and the device reading's time above its wire time (16 bytes at 10 bits a byte),
// next to the simulator's own timer lateness, which that time includes.
#include "actor/actor.hpp"
#include "runtime/runtime.hpp"
#include "runtime/timeout.hpp"
#include "scales/driver/scales_driver_actor.hpp"
#include "scales/gg/gg_driver.hpp"
#include "support/gg_simulator.hpp"

#include <benchmark/benchmark.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_future.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <latch>
#include <memory>
#include <mutex>
#include <vector>

namespace tovrin {
namespace {

using namespace std::chrono_literals;

constexpr unsigned kBaud = 9600;

// Times every device reading on its way from the driver actor to the GgDriver.
struct Timings {
  std::mutex mutex;
  std::vector<double> reading_us;
};

class TimedDevice {
 public:
  TimedDevice(actor::Address<gg::GgDriver> device, std::shared_ptr<Timings> timings)
      : device_(std::move(device)), timings_(std::move(timings)) {}

  asio::awaitable<driver::ReadDevice::Reply> handle(driver::ReadDevice request) {
    const auto began = Clock::now();
    auto reply = co_await device_.ask(request);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - began).count();
    {
      std::lock_guard lock(timings_->mutex);
      timings_->reading_us.push_back(us);
    }
    if (!reply) co_return fail(Report(driver::DeviceError::ReadingFailed));
    co_return std::move(reply).value();
  }

 private:
  actor::Address<gg::GgDriver> device_;
  std::shared_ptr<Timings> timings_;
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// Part of every reading's time is the simulator's own timer waking late.
std::vector<double> lateness_us(const test::GgSimulator& sim) {
  std::vector<double> out;
  for (auto l : sim.answer_lateness()) out.push_back(static_cast<double>(l.count()));
  return out;
}

Clock::duration run_time() {
  if (const char* s = std::getenv("TOVRIN_BENCH_SECONDS")) return std::chrono::seconds(std::max(1, std::atoi(s)));
  return 10s;
}

void BM_RequestersOfOneScale(benchmark::State& state) {
  const int requesters = static_cast<int>(state.range(0));
  for (auto _ : state) {
    test::GgSimulator sim({kBaud});
    Runtime rt;
    sim.answer_with({test::GgSimulator::frame("1.234", "kg")});
    auto timings = std::make_shared<Timings>();
    auto ex = rt.executor();
    auto driver = actor::spawn(ex, driver::ScalesDriverActor([ex, path = sim.path(), timings] {
                                 auto device = actor::spawn(ex, gg::GgDriver(path, kBaud));
                                 return driver::DeviceDriverAddress(actor::spawn(ex, TimedDevice(device, timings)));
                               }));

    std::vector<int> results(static_cast<std::size_t>(requesters), 0);
    std::atomic<long> served{0}, errors{0};
    std::latch done(requesters);
    const auto stop_at = Clock::now() + run_time();
    for (int i = 0; i < requesters; ++i) {
      asio::co_spawn(
          ex,
          [&, i]() -> asio::awaitable<void> {
            while (Clock::now() < stop_at) {
              auto receiver = co_await driver.ask(driver::GetState{});
              if (!receiver) {
                ++errors;
                break;
              }
              auto result = co_await receiver.value().recv();
              if (!result || !result.value()) ++errors;
              ++results[static_cast<std::size_t>(i)];
              ++served;
            }
            done.count_down();
          },
          asio::detached);
    }
    done.wait();

    const double wire_us = 16.0 * 10.0 * 1e6 / kBaud;
    std::vector<double> readings;
    {
      std::lock_guard lock(timings->mutex);
      readings = timings->reading_us;
    }
    std::vector<double> overhead;
    for (double r : readings) overhead.push_back(r - wire_us);
    state.counters["results"] = static_cast<double>(served.load());
    state.counters["errors"] = static_cast<double>(errors.load());
    state.counters["requesters_without_result"] =
        static_cast<double>(std::count(results.begin(), results.end(), 0));
    state.counters["device_requests"] = sim.requests();
    state.counters["max_in_flight"] = sim.max_in_flight();
    state.counters["wire_ms"] = wire_us / 1000.0;
    state.counters["reading_p50_ms"] = percentile(readings, 0.5) / 1000.0;
    state.counters["overhead_p50_us"] = percentile(overhead, 0.5);
    state.counters["overhead_p99_us"] = percentile(overhead, 0.99);
    state.counters["overhead_max_us"] = percentile(overhead, 1.0);
    state.counters["sim_lateness_p50_us"] = percentile(lateness_us(sim), 0.5);
  }
}

// One reading after another, straight from the GgDriver: the device path alone.
void BM_GgDriverReading(benchmark::State& state) {
  test::GgSimulator sim({kBaud});
  Runtime rt;
  sim.answer_with({test::GgSimulator::frame("1.234", "kg")});
  auto device = actor::spawn(rt.executor(), gg::GgDriver(sim.path(), kBaud));
  const double wire_us = 16.0 * 10.0 * 1e6 / kBaud;
  std::vector<double> overhead;
  for (auto _ : state) {
    auto fut = asio::co_spawn(rt.executor(), device.ask(driver::ReadDevice{}), asio::use_future);
    const auto began = Clock::now();
    auto reply = fut.get();
    overhead.push_back(std::chrono::duration<double, std::micro>(Clock::now() - began).count() - wire_us);
    if (!reply || !reply.value()) state.SkipWithError("reading failed");
  }
  state.counters["overhead_p50_us"] = percentile(overhead, 0.5);
  state.counters["overhead_p99_us"] = percentile(overhead, 0.99);
  state.counters["sim_lateness_p50_us"] = percentile(lateness_us(sim), 0.5);
}

BENCHMARK(BM_GgDriverReading)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// One requester shows the floor: the simulator, the pseudo-terminal and the actors
// with nothing else running.
BENCHMARK(BM_RequestersOfOneScale)->Arg(1)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace tovrin

BENCHMARK_MAIN();
