// Runs GraphQL requests against the test schema from a test thread.
#pragma once

#include "graphql/execution/json_writer.hpp"
#include "graphql/graphql.hpp"
#include "graphql_exec/test_schema.hpp"
#include "runtime/runtime.hpp"
#include "support/run_sync.hpp"

#include <boost/json/parse.hpp>

#include <memory>
#include <string>

namespace tovrin::graphql::test {

// Fixture holds one engine over the test schema and one World that every context it hands out
// points at. Resolvers in all requests of one fixture therefore read and record into the same
// World.
class Fixture {
 public:
  Fixture() : engine_(make_test_schema()), world_(std::make_shared<World>()) {}

  World& world() { return *world_; }
  const Engine& engine() const { return engine_; }
  Runtime& runtime() { return runtime_; }
  RequestContext context() { return RequestContext(world_); }

  // Blocks the test thread until the engine's execute finishes on the runtime.
  Response run(std::string query, boost::json::object variables = {}, std::optional<std::string> operation = {}) {
    Request r{std::move(query), std::move(operation), std::move(variables)};
    return tovrin::test::run_sync(runtime_, engine_.execute(std::move(r), context()));
  }
  // The response as compact JSON text.
  std::string text(std::string query, boost::json::object variables = {}) {
    return run(std::move(query), std::move(variables)).to_json_text();
  }

 private:
  // Declared first, so it is built before the engine and the World and destroyed after both.
  Runtime runtime_{4};
  Engine engine_;
  std::shared_ptr<World> world_;
};

}  // namespace tovrin::graphql::test
