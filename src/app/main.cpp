// The headless back end: the API server under its supervisor, without the desktop
// shell. Command-line arguments are not used.
#include "app/allocator.hpp"
#include "app/api_run.hpp"
#include "platform/descriptor_limit.hpp"
#include "runtime/logging.hpp"
#include "runtime/runtime.hpp"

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

  if (auto started = app::start_supervised_api(*runtime); !started) stop_process(started.error());

  // The workers serve for the life of the process.
  runtime->join();
  return 0;
}
