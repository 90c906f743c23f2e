// HTTP/1.1 with keep-alive on one connection; a WebSocket upgrade hands the
// connection over to graphql-ws.
#pragma once

#include "server/server/routes.hpp"
#include "server/server/serve_options.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <memory>

namespace tovrin::server {

// Serves requests until the client closes or asks to; `buffer` holds bytes already
// read from the connection.
boost::asio::awaitable<void> serve_http1(boost::beast::tcp_stream stream, boost::beast::flat_buffer buffer,
                                         std::shared_ptr<const Routes> routes, const ServeOptions& options);

}  // namespace tovrin::server
