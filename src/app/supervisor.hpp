// The supervisor that keeps the API server running: a run that ends with an error is
// printed and started again after a pause; a run that ends with success ends it.
#pragma once

#include "report/result.hpp"
#include "server/server/line_printer.hpp"
#include "server/server/server_error.hpp"

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <filesystem>
#include <functional>

namespace tovrin::app {

inline constexpr std::chrono::milliseconds kRestartDelay = std::chrono::seconds(15);

// One run of the server with its own copy of the configuration path.
using ServerRun =
    std::function<boost::asio::awaitable<Result<Unit, server::ServerReport>>(std::filesystem::path config_path)>;

// Runs `run` until a run succeeds. After each failed run it prints
// "Error in server thread: " + the outermost message, then "Restarting in 15 secs",
// and waits `restart_delay` on a runtime timer. No limit, no back-off.
boost::asio::awaitable<void> supervise_server(std::filesystem::path config_path, ServerRun run,
                                              std::chrono::steady_clock::duration restart_delay = kRestartDelay,
                                              server::LinePrinter print = server::print_to_stdout);

}  // namespace tovrin::app
