// The desktop program: a tray icon and a window on the embedded front end, with the
// API server under its supervisor. Command-line arguments are not used.
#include "app/api_run.hpp"
#include "platform/descriptor_limit.hpp"
#include "runtime/logging.hpp"
#include "runtime/runtime.hpp"
#include "ui/launch.hpp"
#include "ui/shell/process_exit.hpp"

#include <spdlog/spdlog.h>

#include <exception>
#include <memory>
#include <string>

namespace {

using namespace tovrin;

// Runs on the main thread while the shell is built: the configuration path, the
// single-instance probe, and the supervisor spawned on the runtime.
void set_up(Runtime& runtime) {
  if (auto started = app::start_supervised_api(runtime); !started) ui::stop_process(started.error());
}

// The main function: the logger, then the shell, whose event loop never returns.
[[noreturn]] void async_main(Runtime& runtime) {
  init_logging();
  // Every client connection of the API takes a descriptor.
  if (const std::error_code ec = platform::raise_descriptor_limit()) {
    spdlog::warn("unable to raise the open file limit: {}", ec.message());
  }
  ui::launch(runtime, [&runtime] { set_up(runtime); });
}

}  // namespace

int main() {
  std::unique_ptr<Runtime> runtime;
  try {
    runtime = std::make_unique<Runtime>();  // one worker per logical processor
  } catch (const std::exception& e) {
    ui::stop_process(std::string("Failed building the Runtime: ") + e.what());
  }
  async_main(*runtime);
}
