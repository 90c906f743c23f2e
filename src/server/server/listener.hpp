// The listening socket of the API server and its accept loop.
#pragma once

#include "report/result.hpp"
#include "server/server/routes.hpp"
#include "server/server/serve_options.hpp"
#include "server/server/server_error.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <memory>

namespace tovrin::server {

// Binds 0.0.0.0:`port` (IPv4 only; port 0 picks a free one) and listens. Fails with
// "error binding to 0.0.0.0:<port>: <reason>".
Result<boost::asio::ip::tcp::acceptor, ServerReport> bind_listener(boost::asio::any_io_executor ex, std::uint16_t port);

// Accepts connections and serves each as a task of its own on a strand of its own,
// with no-delay set. A failed accept is logged and accepting resumes after
// `options.accept_error_pause`. Returns when the listener can no longer accept (the
// reason is logged as "server error: ..."), or when cancelled.
boost::asio::awaitable<void> accept_loop(boost::asio::ip::tcp::acceptor& acceptor, std::shared_ptr<const Routes> routes,
                                         ServeOptions options);

}  // namespace tovrin::server
