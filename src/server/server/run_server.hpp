// One run of the API server: from a configuration file path to a serving GraphQL
// endpoint on 0.0.0.0:54133, until the server stops.
#pragma once

#include "report/result.hpp"
#include "server/server/constants.hpp"
#include "server/server/graphql_service.hpp"
#include "server/server/serve_options.hpp"
#include "server/server/server_error.hpp"

#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace tovrin::server {

// The start of a run before anything is bound: load or create the configuration,
// start the actors, build the context and the schema, and hand back the service that
// the routes serve. A failure ends the run (for a configuration that cannot be loaded
// or created: ServerError::UnableToCreateConfigManager with the cause attached).
using StartUp = std::function<boost::asio::awaitable<Result<std::shared_ptr<GraphqlService>, ServerReport>>(
    std::filesystem::path config_path)>;

struct RunOptions {
  std::uint16_t port = kApiPort;  // 0 picks a free port (tests)
  ServeOptions serve;
  // Called with the bound port once the listener is open.
  std::function<void(std::uint16_t)> on_listening;
};

// Runs `start_up`, binds the listener (a failure ends the run with "error binding to
// 0.0.0.0:<port>: <reason>"), logs "listening on http://0.0.0.0:<port>" at information
// level and serves. When the server stops with an error while serving, the error is
// logged and the run ends with success.
boost::asio::awaitable<Result<Unit, ServerReport>> run_server(std::filesystem::path config_path, StartUp start_up,
                                                              RunOptions options = {});

}  // namespace tovrin::server
