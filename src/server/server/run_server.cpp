/*
 * Runs one server: awaits start_up for the service, binds the listener, reports the bound port,
 * then awaits the accept loop. A failure before serving ends the run with its report. Once serving
 * has begun, the run ends with Unit whenever accept_loop returns, whatever the reason.
 */
#include "server/server/run_server.hpp"

#include "server/server/listener.hpp"
#include "server/server/routes.hpp"

#include <boost/asio/this_coro.hpp>

#include <spdlog/spdlog.h>

namespace tovrin::server {

namespace asio = boost::asio;

asio::awaitable<Result<Unit, ServerReport>> run_server(std::filesystem::path config_path, StartUp start_up,
                                                       RunOptions options) {
  auto service = co_await start_up(std::move(config_path));
  if (!service) co_return fail(std::move(service).error());
  auto routes = std::make_shared<const Routes>(std::move(service).value());

  auto acceptor = bind_listener(co_await asio::this_coro::executor, options.port);
  if (!acceptor) co_return fail(std::move(acceptor).error());
  // The port is read from the socket rather than from options.port, so a request for port 0
  // reports the port the system picked.
  const std::uint16_t port = acceptor->local_endpoint().port();
  spdlog::info("listening on http://0.0.0.0:{}", port);
  if (options.on_listening) options.on_listening(port);

  // The acceptor lives in this coroutine frame and so outlives the loop that borrows it.
  co_await accept_loop(*acceptor, std::move(routes), std::move(options.serve));
  co_return Unit{};
}

}  // namespace tovrin::server
