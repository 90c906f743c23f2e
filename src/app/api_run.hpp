// The server run that the supervisor repeats: the API on `port`, its actors together
// on the worker that runs the server, the connections on the other workers in turn.
#pragma once

#include "app/supervisor.hpp"
#include "runtime/runtime.hpp"

#include <cstdint>

namespace tovrin::app {

ServerRun api_server_run(Runtime& runtime, std::uint16_t port);

}  // namespace tovrin::app
