// Cross-origin rules of the GraphQL route: any origin, the method POST and the
// request header content-type; no credentials, maximum age or exposed headers.
#pragma once

#include "server/server/http_types.hpp"

#include <optional>
#include <string_view>

namespace tovrin::server {

// True for a preflight: OPTIONS with an origin header.
bool is_preflight(const HttpRequest& req);

// The cross-origin layer's own answer to a preflight: 200 with the allowed method,
// headers and the request's origin, or 403 "CORS request forbidden: ...".
HttpResponse answer_preflight(const HttpRequest& req);

}  // namespace tovrin::server
