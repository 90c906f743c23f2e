// The routes of the API server, offered a request in this order: the playground
// page (any method), GraphQL over HTTP behind its cross-origin layer, and GraphQL over
// WebSocket. Each tests the first path segment only; query strings are ignored. A
// request that no route accepts gets the best-ranked rejection of the three.
#pragma once

#include "server/server/graphql_service.hpp"
#include "server/server/http_types.hpp"

#include <boost/asio/awaitable.hpp>

#include <memory>
#include <string_view>
#include <variant>

namespace tovrin::server {

// The request is a complete WebSocket upgrade to `subscriptions`: the connection
// answers it with 101 and speaks graphql-ws from then on.
struct WebSocketUpgrade {};

using RouteOutcome = std::variant<HttpResponse, WebSocketUpgrade>;

// The first segment of a request target's path ("/graphql/x?y" gives "graphql").
std::string_view first_path_segment(std::string_view target);

class Routes {
 public:
  explicit Routes(std::shared_ptr<GraphqlService> service) : service_(std::move(service)) {}

  // `req` must outlive the returned awaitable (await it at once).
  boost::asio::awaitable<RouteOutcome> handle(const HttpRequest& req) const;

  const std::shared_ptr<GraphqlService>& service() const { return service_; }

 private:
  boost::asio::awaitable<HttpResponse> graphql(const HttpRequest& req) const;

  std::shared_ptr<GraphqlService> service_;
};

}  // namespace tovrin::server
