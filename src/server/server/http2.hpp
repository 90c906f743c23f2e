// HTTP/2 over plain TCP for a client that opens with the prior-knowledge preface
// (h2c): libnghttp2's session API driven by Asio. Every stream is one request,
// answered by the same routes as HTTP/1.1; streams run concurrently.
#pragma once

#include "server/server/routes.hpp"
#include "server/server/serve_options.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <memory>

namespace tovrin::server {

// The connection preface of an HTTP/2 client.
inline constexpr std::string_view kHttp2Preface = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n";

// Serves the connection until either side ends it; `buffer` holds the bytes already
// read (the preface and whatever followed it).
boost::asio::awaitable<void> serve_http2(boost::beast::tcp_stream stream, boost::beast::flat_buffer buffer,
                                         std::shared_ptr<const Routes> routes, const ServeOptions& options);

}  // namespace tovrin::server
