// The headless back end: the API server under its supervisor, without the desktop
// shell. Command-line arguments are not used.
#include "app/allocator.hpp"
#include "app/api_run.hpp"
#include "app/single_instance.hpp"
#include "app/supervisor.hpp"
#include "app/test_overrides.hpp"
#include "platform/config_dir.hpp"
#include "platform/descriptor_limit.hpp"
#include "runtime/logging.hpp"
#include "runtime/runtime.hpp"
#include "server/server/run_server.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

namespace {

[[noreturn]] void stop_process(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::exit(EXIT_FAILURE);
}

}  // namespace

int main() {
  using namespace tovrin;

  std::unique_ptr<Runtime> runtime;
  try {
    runtime = std::make_unique<Runtime>();  // one worker per logical processor
  } catch (const std::exception& e) {
    stop_process(std::string("Failed building the Runtime: ") + e.what());
  }

  init_logging();
  app::return_freed_memory(*runtime);
  // Every client connection takes a descriptor.
  if (const std::error_code ec = platform::raise_descriptor_limit()) {
    spdlog::warn("unable to raise the open file limit: {}", ec.message());
  }

  auto config_path = platform::config_file_path();
  if (!config_path) stop_process(config_path.error().to_string());

  const std::uint16_t port = app::test_overrides().api_port.value_or(server::kApiPort);
  if (auto probe = app::probe_port(port); !probe) {
    stop_process(probe.error().to_string() + ": " + probe.error().cause()->message);
  }

  boost::asio::co_spawn(runtime->executor(),
                        app::supervise_server(std::move(config_path).value(), app::api_server_run(*runtime, port),
                                              app::test_overrides().restart_delay.value_or(app::kRestartDelay)),
                        boost::asio::detached);

  // The workers serve for the life of the process.
  runtime->join();
  return 0;
}
