// GraphQL over WebSocket: the graphql-ws protocol on an upgraded connection.
#pragma once

#include "server/server/graphql_service.hpp"
#include "server/server/http_types.hpp"
#include "server/server/serve_options.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <memory>

namespace tovrin::server {

// Accepts the upgrade `req` on `stream` (the reply carries
// "Sec-WebSocket-Protocol: graphql-ws") and speaks graphql-ws until the connection
// ends. A transport failure prints "Websocket error: " and its text; a normal close
// prints nothing. Every operation of the connection uses `service`.
boost::asio::awaitable<void> serve_graphql_ws(boost::beast::tcp_stream stream, HttpRequest req,
                                              std::shared_ptr<GraphqlService> service, const ServeOptions& options);

}  // namespace tovrin::server
