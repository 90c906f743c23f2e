// The start of every server run: from the configuration path to the service that the
// routes serve (configuration, actors, GraphQL context and schema).
#pragma once

#include "server/server/run_server.hpp"

namespace tovrin::app {

boost::asio::awaitable<Result<std::shared_ptr<server::GraphqlService>, server::ServerReport>> start_api(
    std::filesystem::path config_path);

}  // namespace tovrin::app
