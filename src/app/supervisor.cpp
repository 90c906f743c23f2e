#include "app/supervisor.hpp"

#include "runtime/timeout.hpp"

#include <string>

namespace tovrin::app {

boost::asio::awaitable<void> supervise_server(std::filesystem::path config_path, ServerRun run,
                                              std::chrono::steady_clock::duration restart_delay,
                                              server::LinePrinter print) {
  for (;;) {
    auto outcome = co_await run(config_path);
    if (outcome) co_return;
    print("Error in server thread: " + outcome.error().to_string());
    // The pause the message names is fixed; a scaled-down delay in tests keeps the text.
    print("Restarting in 15 secs");
    co_await sleep_for(restart_delay);
  }
}

}  // namespace tovrin::app
