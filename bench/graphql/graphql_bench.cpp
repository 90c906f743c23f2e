// Parse + validate + execute of a list query over 100 objects with 5 scalar fields, with
// the document cache warm and cold; each operation ends with the response as JSON text.
// bench/graphql/run puts the figures beside those of the reference implementation.
#include "graphql/graphql.hpp"
#include "graphql/schema/builder.hpp"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace asio = boost::asio;
using namespace tovrin;
using namespace tovrin::graphql;

// Five scalar members, one for each field that kQuery selects.
struct Item {
  std::string id;
  std::string name;
  double weight;
  std::int64_t count;
  bool active;
};

// Selects every field of every item, so each response holds 100 objects with 5 fields each.
constexpr const char* kQuery = "{ items { id name weight count active } }";

std::shared_ptr<const std::vector<Item>> make_items() {
  auto items = std::make_shared<std::vector<Item>>();
  for (int i = 0; i < 100; ++i) {
    // Example: i=3 gives id "item-3", weight 0.85, count 9 and active false.
    items->push_back(Item{"item-" + std::to_string(i), "Scales number " + std::to_string(i), i * 0.25 + 0.1, i * 3,
                          i % 2 == 0});
  }
  return items;
}

std::shared_ptr<const Schema> make_schema() {
  SchemaBuilder b;
  // The list is not captured here. The resolver looks it up by its exact type in the request
  // context, so run() must put a shared_ptr<const std::vector<Item>> there.
  b.object<void>("Query").field("items", "[Item!]!", [](const Arguments&, const RequestContext& ctx) {
    return *ctx.get<std::shared_ptr<const std::vector<Item>>>();
  });
  auto& item = b.object<Item>("Item");
  // The string fields return references into the Item rather than copies.
  item.field("id", "ID!", [](const Item& i) -> const std::string& { return i.id; });
  item.field("name", "String!", [](const Item& i) -> const std::string& { return i.name; });
  item.field("weight", "Float!", [](const Item& i) { return i.weight; });
  item.field("count", "Int!", [](const Item& i) { return i.count; });
  item.field("active", "Boolean!", [](const Item& i) { return i.active; });
  b.query("Query");
  return std::move(b).build().value();
}

void run(benchmark::State& state, std::size_t cache_capacity) {
  // One engine serves the whole case, so its document cache persists across iterations. With
  // capacity 0 (the cold case), every iteration has to parse and validate the query again.
  Engine engine(make_schema(), cache_capacity);
  RequestContext context = RequestContext::make(make_items());
  asio::io_context io;
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Each iteration spawns one coroutine and runs the context until it finishes. restart() is
    // required because run() leaves the context stopped once it runs out of work, and a stopped
    // context would not run the next iteration.
    asio::co_spawn(io, [&]() -> asio::awaitable<void> {
      Request request{kQuery, {}, {}};
      Response response = co_await engine.execute(std::move(request), context);
      std::string text = response.to_json_text();
      bytes = text.size();
      benchmark::DoNotOptimize(text);
    }, asio::detached);
    io.run();
    io.restart();
  }
  // Reports the size of the last response, which is the same in every iteration.
  state.counters["response_bytes"] = static_cast<double>(bytes);
}

void BM_ListQueryWarmCache(benchmark::State& state) { run(state, DocumentCache::kDefaultCapacity); }
void BM_ListQueryColdCache(benchmark::State& state) { run(state, 0); }

BENCHMARK(BM_ListQueryWarmCache);
BENCHMARK(BM_ListQueryColdCache);

}  // namespace

// TOVRIN_BENCH_ITERATIONS=N also runs each case exactly N times (for instruction counts
// under callgrind, where wall time means nothing).
int main(int argc, char** argv) {
  // The fixed-iteration copies are registered before Initialize, alongside the normal cases. atoll
  // gives 0 for text that is not a number.
  if (const char* n = std::getenv("TOVRIN_BENCH_ITERATIONS")) {
    const auto iterations = static_cast<benchmark::IterationCount>(std::atoll(n));
    benchmark::RegisterBenchmark("BM_ListQueryWarmCache/fixed", BM_ListQueryWarmCache)->Iterations(iterations);
    benchmark::RegisterBenchmark("BM_ListQueryColdCache/fixed", BM_ListQueryColdCache)->Iterations(iterations);
  }
  benchmark::Initialize(&argc, argv);
  // Exits with 1 if any command-line flag was left unrecognized.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
