// The server run that the supervisor repeats: the API on `port`, its actors together
// on the worker that runs the server, the connections on the other workers in turn.
// And the start of the API as both programs do it.
#pragma once

#include "app/supervisor.hpp"
#include "report/result.hpp"
#include "runtime/runtime.hpp"

#include <cstdint>
#include <string>

namespace tovrin::app {

ServerRun api_server_run(Runtime& runtime, std::uint16_t port);

// Finds the configuration path, probes the API's port for another instance and spawns
// the supervisor of the server runs on `runtime`; the text to stop the process with
// when one of the first two fails.
Result<Unit, std::string> start_supervised_api(Runtime& runtime);

}  // namespace tovrin::app
