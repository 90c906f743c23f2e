// The transport's own cost: one client on one keep-alive connection, a service that
// answers at once. The GraphQL engine's cost is measured in its own benchmarks.
#include "support/http_client.hpp"
#include "support/test_server.hpp"

#include <benchmark/benchmark.h>

namespace tovrin::test {
namespace {

void BM_Http1GraphqlRoundTrip(benchmark::State& state) {
  TestServer server;
  HttpClient client(server.port());
  const std::string body = R"({"query":"{ indexScales { id state(timeout: 2000) { unit weight } } }"})";
  for (auto _ : state) {
    HttpAnswer answer = client.request("POST", "/graphql", {{"Content-Type", "application/json"}}, body);
    if (answer.status != 200) state.SkipWithError("unexpected status");
    benchmark::DoNotOptimize(answer);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Http1GraphqlRoundTrip)->UseRealTime();

void BM_Http1PlaygroundRoundTrip(benchmark::State& state) {
  TestServer server;
  HttpClient client(server.port());
  for (auto _ : state) {
    HttpAnswer answer = client.request("GET", "/playground");
    benchmark::DoNotOptimize(answer);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Http1PlaygroundRoundTrip)->UseRealTime();

}  // namespace
}  // namespace tovrin::test

BENCHMARK_MAIN();
