/*
 * Builds one server run's service. It loads the configuration, then spawns the configuration,
 * scales and settings actors on this coroutine's executor. It wraps the scales and settings actors
 * in a per-request context factory, then builds the schema. The scales manager takes a copy of the
 * config handle before the settings manager takes it by move, so that order must stay. A failed
 * load or an invalid schema ends the run with a server report that wraps the underlying error.
 */
#include "app/start_up.hpp"

#include "server/actors/config/utils.hpp"
#include "server/actors/scales/scales_manager.hpp"
#include "server/actors/settings/settings_manager.hpp"
#include "server/schema/context.hpp"
#include "server/schema/schema.hpp"
#include "server/server/engine_service.hpp"

#include <boost/asio/this_coro.hpp>

namespace tovrin::app {

boost::asio::awaitable<Result<std::shared_ptr<server::GraphqlService>, server::ServerReport>> start_api(
    std::filesystem::path config_path) {
  using server::ServerError;
  using server::ServerReport;

  auto loaded = co_await server::config::load_config(std::move(config_path));
  if (!loaded) co_return fail(ServerReport(ServerError::UnableToCreateConfigManager, loaded.error()));

  // This is the worker that runs the server, so every actor of the run shares one thread.
  auto ex = co_await boost::asio::this_coro::executor;
  auto config = actor::spawn(ex, server::config::ConfigManager(std::move(loaded->config), std::move(loaded->file)));
  auto scales = actor::spawn(ex, server::scales::ScalesManager(config));
  // The run keeps no address of ConfigManager beyond this point.
  auto settings = actor::spawn(ex, server::settings::SettingsManager(std::move(config)));
  // Each request and each graphql-ws operation gets its own clone of the context.
  server::ContextFactory make_context = [context =
                                             server::schema::GraphQLContext{std::move(scales), std::move(settings)}] {
    return graphql::RequestContext::make(context);
  };

  auto schema = server::schema::build_schema();
  if (!schema) co_return fail(ServerReport(ServerError::InvalidSchema, std::move(schema).error()));
  // The engine is returned as the general service type that the routes serve.
  co_return std::shared_ptr<server::GraphqlService>(
      std::make_shared<server::EngineService>(std::move(schema).value(), std::move(make_context)));
}

}  // namespace tovrin::app
