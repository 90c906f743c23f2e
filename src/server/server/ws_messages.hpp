// Messages of the graphql-ws protocol (the subscriptions-transport-ws protocol).
#pragma once

#include "server/server/graphql_service.hpp"

#include <boost/json/value.hpp>

#include <string>
#include <string_view>
#include <variant>

namespace tovrin::server::ws {

struct ConnectionInit {};
struct Start {
  std::string id;
  GraphqlRequest request;
};
// A `start` whose payload is no GraphQL request: refused with `error` for its id.
struct BadStart {
  std::string id;
  std::string reason;
};
struct Stop {
  std::string id;
};
struct ConnectionTerminate {};
// Not JSON, no known type, or no id where one is needed: answered with `connection_error`.
struct Malformed {
  std::string reason;
};

using ClientMessage = std::variant<ConnectionInit, Start, BadStart, Stop, ConnectionTerminate, Malformed>;

ClientMessage parse_client_message(std::string_view text);

std::string connection_ack();
std::string keep_alive();
std::string connection_error(std::string_view reason);
std::string data(std::string_view id, const boost::json::value& payload);
std::string error(std::string_view id, const boost::json::value& errors);
std::string complete(std::string_view id);

// A list of one GraphQL error with `message`, as an `error` payload.
boost::json::value error_list(std::string_view message);

}  // namespace tovrin::server::ws
