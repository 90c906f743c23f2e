#include "app/api_run.hpp"

#include "app/start_up.hpp"
#include "app/test_overrides.hpp"

namespace tovrin::app {

ServerRun api_server_run(Runtime& runtime, std::uint16_t port) {
  return [port, rt = &runtime](std::filesystem::path path) {
    server::RunOptions options;
    options.port = port;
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

}  // namespace tovrin::app
