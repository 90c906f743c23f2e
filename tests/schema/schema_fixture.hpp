// The API schema executed by the engine against a real ScalesManager and
// ConfigManager on a temporary config.json.
#pragma once

#include "graphql/graphql.hpp"
#include "scales_manager/manager_fixture.hpp"
#include "server/actors/settings/settings_manager.hpp"
#include "server/schema/context.hpp"
#include "server/schema/schema.hpp"

#include <boost/json.hpp>

namespace tovrin::test {

namespace schema = server::schema;
namespace settings = server::settings;

// Adds a GraphQL engine over the API schema and a SettingsManager to the manager fixture, so tests
// can run whole queries.
class SchemaFixture : public ManagerFixture {
 protected:
  // The schema is built once per fixture; a build failure throws, which fails the test before it
  // runs.
  std::shared_ptr<const graphql::Schema> api_schema = [] {
    auto built = schema::build_schema();
    if (!built) throw std::runtime_error(built.error());
    return std::move(built).value();
  }();
  graphql::Engine engine{api_schema};
  actor::Address<settings::SettingsManager> settings_manager;

  // Tests must call this instead of start(), since context() needs the settings manager's address.
  void start_api(std::initializer_list<config::Scales> entries = {}, driver::DriverTimings timings = {}) {
    start(entries, timings);
    settings_manager = actor::spawn(rt.executor(), settings::SettingsManager(config_manager));
  }

  graphql::RequestContext context() {
    return graphql::RequestContext::make(schema::GraphQLContext{manager, settings_manager});
  }

  // The coroutine takes its inputs as parameters, and run_sync waits for it, so the engine it
  // refers to outlives the coroutine.
  static asio::awaitable<graphql::Response> run(const graphql::Engine& engine, graphql::Request request,
                                                graphql::RequestContext ctx) {
    co_return co_await engine.execute(std::move(request), std::move(ctx));
  }

  // Executes `query` and returns the response as JSON.
  boost::json::object execute(std::string query, boost::json::object variables = {}) {
    graphql::Request request{std::move(query), std::nullopt, std::move(variables)};
    auto response = run_sync(rt, run(engine, std::move(request), context()));
    // Records whether the engine refused the request before executing it, for tests that check
    // that outcome.
    last_refused = response.refused;
    return response.to_json().as_object();
  }

  // The first error's message, or "" when there is none.
  static std::string first_error(const boost::json::object& response) {
    const auto* errors = response.if_contains("errors");
    // A missing errors member and an empty errors array both give the empty string.
    if (errors == nullptr || errors->as_array().empty()) return "";
    return std::string(errors->as_array()[0].as_object().at("message").as_string());
  }

  bool last_refused = false;
};

}  // namespace tovrin::test
