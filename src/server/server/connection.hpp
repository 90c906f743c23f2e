// One accepted connection: HTTP/2 when it opens with the HTTP/2 preface, HTTP/1.1
// otherwise.
#pragma once

#include "server/server/routes.hpp"
#include "server/server/serve_options.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <memory>

namespace tovrin::server {

boost::asio::awaitable<void> serve_connection(boost::asio::ip::tcp::socket socket, std::shared_ptr<const Routes> routes,
                                              ServeOptions options);

}  // namespace tovrin::server
