/*
 * Opens the IPv4 listening socket of the API server and runs the loop that hands each accepted
 * socket to serve_connection. bind_listener opens, sets the rebind option, binds and listens in
 * that order, stops at the first error code and turns it into a single Bind report. accept_loop
 * only borrows the acceptor, which must outlive it. Each accepted socket gets a strand of its own,
 * so that one connection's handlers never run concurrently with each other.
 */
#include "server/server/listener.hpp"

#include "platform/port_reuse.hpp"
#include "runtime/timeout.hpp"
#include "server/server/connection.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <spdlog/spdlog.h>

#include <string>

namespace tovrin::server {

namespace asio = boost::asio;
using asio::ip::tcp;

Result<tcp::acceptor, ServerReport> bind_listener(asio::any_io_executor ex, std::uint16_t port) {
  const tcp::endpoint endpoint(asio::ip::address_v4::any(), port);
  tcp::acceptor acceptor(ex);
  boost::system::error_code ec;
  acceptor.open(endpoint.protocol(), ec);
  // Lets a new run listen while connections of an earlier one (or of a quit instance)
  // linger; never lets two listeners share the port.
  if (!ec) {
    // The option is set between open and bind, where it can affect the bind. A failure here is
    // carried into ec, so bind and listen are skipped and the same Bind report results.
    if (const std::error_code reuse = platform::allow_rebind_over_closed_connections(acceptor.native_handle())) {
      ec.assign(reuse.value(), boost::system::generic_category());
    }
  }
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    return fail(ServerReport(ServerError::Bind, "error binding to 0.0.0.0:" + std::to_string(port) + ": " + ec.message()));
  }
  return acceptor;
}

asio::awaitable<void> accept_loop(tcp::acceptor& acceptor, std::shared_ptr<const Routes> routes, ServeOptions options) {
  const auto executor = co_await asio::this_coro::executor;
  for (;;) {
    // The hook is asked for an executor on every iteration, so it can place each connection
    // differently. Without a hook, each strand wraps the listener's own executor.
    const auto connection_executor = options.connection_executor ? options.connection_executor(executor) : executor;
    auto [ec, socket] =
        co_await acceptor.async_accept(asio::make_strand(connection_executor), asio::as_tuple(asio::use_awaitable));
    // This is checked after the accept completes, so a cancelled loop stops silently even when the
    // accept also reported an error.
    if ((co_await asio::this_coro::cancellation_state).cancelled() != asio::cancellation_type::none) co_return;
    if (ec) {
      // A closed acceptor can never accept again, so this ends the loop. Any other error is
      // retried after the pause rather than at once.
      if (!acceptor.is_open()) {
        spdlog::error("server error: {}", ec.message());
        co_return;
      }
      spdlog::error("accept error: {}", ec.message());
      co_await sleep_for(options.accept_error_pause);
      continue;
    }
    boost::system::error_code ignored;
    // A failure to disable Nagle's algorithm is ignored, and the connection is served anyway.
    socket.set_option(tcp::no_delay(true), ignored);
    // The task is detached, so the loop neither waits for the connection nor learns of its end.
    // Sharing `routes` keeps the route table alive as long as any connection holds it.
    asio::co_spawn(socket.get_executor(), serve_connection(std::move(socket), routes, options), asio::detached);
  }
}

}  // namespace tovrin::server
