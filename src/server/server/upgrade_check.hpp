// Checks that a request is a complete WebSocket upgrade (RFC 6455, version 13).
#pragma once

#include "server/server/http_types.hpp"

#include <optional>
#include <string>

namespace tovrin::server {

// None for a complete upgrade request; otherwise the text of the 400 answer, naming
// the missing or wrong header.
std::optional<std::string> upgrade_problem(const HttpRequest& req);

}  // namespace tovrin::server
