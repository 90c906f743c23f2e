/*
 * Builds the server run that the supervisor repeats, and starts that supervisor once the
 * configuration path is found and the API port is free. The run captures the runtime by address,
 * so the runtime must outlive every run. Each call builds fresh options. The start-up function
 * fails before spawning anything when either check fails; otherwise it detaches the supervisor on
 * the runtime's executor.
 */
#include "app/api_run.hpp"

#include "app/single_instance.hpp"
#include "app/start_up.hpp"
#include "app/test_overrides.hpp"
#include "platform/config_dir.hpp"
#include "server/server/constants.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

namespace tovrin::app {

ServerRun api_server_run(Runtime& runtime, std::uint16_t port) {
  return [port, rt = &runtime](std::filesystem::path path) {
    server::RunOptions options;
    options.port = port;
    // A test timeout replaces the head, body and idle timeouts alike. An unset or zero override
    // keeps the server's own.
    if (const auto timeout = test_overrides().request_timeout) {
      options.serve.head_timeout = options.serve.body_timeout = options.serve.idle_timeout = *timeout;
    }
    // The actors stay together on the worker that runs the server (an exchange between
    // them never leaves that thread); the connections take the other workers in turn.
    options.serve.connection_executor = [rt](const boost::asio::any_io_executor& listener) {
      return rt->executor_apart_from(listener);
    };
    return server::run_server(std::move(path), start_api, std::move(options));
  };
}

Result<Unit, std::string> start_supervised_api(Runtime& runtime) {
  auto config_path = platform::config_file_path();
  if (!config_path) return fail(config_path.error().to_string());

  const std::uint16_t port = test_overrides().api_port.value_or(server::kApiPort);
  if (auto probe = probe_port(port); !probe) {
    // The cause is always present here, since every probe failure attaches the system's reason.
    return fail(probe.error().to_string() + ": " + probe.error().cause()->message);
  }
  boost::asio::co_spawn(runtime.executor(),
                        supervise_server(std::move(config_path).value(), api_server_run(runtime, port),
                                         test_overrides().restart_delay.value_or(kRestartDelay)),
                        boost::asio::detached);
  return Unit{};
}

}  // namespace tovrin::app
