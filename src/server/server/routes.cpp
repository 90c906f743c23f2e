/*
 * Implements Routes::handle, which tries the playground, the GraphQL POST endpoint and the
 * WebSocket upgrade in turn, judged by the first path segment. Each route that does not accept the
 * request leaves a Rejection, and the one with the higher rank becomes a text response. graphql
 * decodes the body, awaits the service and maps its outcome to a status, echoing any Origin header
 * back.
 */
#include "server/server/routes.hpp"

#include "server/server/cors.hpp"
#include "server/server/playground.hpp"
#include "server/server/request_decoding.hpp"
#include "server/server/upgrade_check.hpp"

#include <boost/beast/http/field.hpp>
#include <boost/beast/http/verb.hpp>

#include <optional>
#include <string>

namespace tovrin::server {

namespace {

// A route's refusal; the HTTP layer answers with the best-ranked one.
struct Rejection {
  http::status status;
  std::string text;
};

// Not found ranks lowest, then method not allowed, then any other status by its code, so a
// specific refusal wins over a route that merely does not match. For example, GET /graphql gets
// 405 from GraphQL and 404 from WebSocket, and 405 is answered.
int rank(http::status status) {
  switch (status) {
    case http::status::not_found: return 0;
    case http::status::method_not_allowed: return 1;
    default: return 2 + static_cast<int>(status);
  }
}

// On equal rank the first argument, the GraphQL rejection, is kept.
const Rejection& better(const Rejection& a, const Rejection& b) { return rank(b.status) > rank(a.status) ? b : a; }

Rejection not_found() { return {http::status::not_found, ""}; }
Rejection method_not_allowed() { return {http::status::method_not_allowed, "HTTP method not allowed"}; }

HttpResponse playground_page(unsigned version) {
  HttpResponse res(http::status::ok, version);
  res.set(http::field::content_type, playground::kContentType);
  res.body() = std::string(playground::page());
  res.prepare_payload();
  return res;
}

}  // namespace

std::string_view first_path_segment(std::string_view target) {
  // The query and fragment are cut before the slashes are stripped. All leading slashes go, so
  // "//graphql" still gives "graphql", and an empty target gives "".
  target = target.substr(0, target.find_first_of("?#"));
  while (!target.empty() && target.front() == '/') target.remove_prefix(1);
  return target.substr(0, target.find('/'));
}

boost::asio::awaitable<RouteOutcome> Routes::handle(const HttpRequest& req) const {
  const std::string_view segment = first_path_segment(req.target());

  // 1. The playground, for any method.
  if (segment == "playground") co_return playground_page(req.version());

  // 2. GraphQL over HTTP. Its cross-origin layer answers every preflight itself.
  if (is_preflight(req)) co_return answer_preflight(req);
  const bool post = req.method() == http::verb::post;
  if (post && segment == "graphql") co_return co_await graphql(req);
  // Any method other than POST is 405 on every path, not only /graphql. For example, GET /unknown
  // gets 405 from this route and 404 from WebSocket, and 405 is answered.
  const Rejection graphql_rejection = post ? not_found() : method_not_allowed();

  // 3. GraphQL over WebSocket.
  Rejection ws_rejection = not_found();
  if (segment == "subscriptions") {
    if (req.method() != http::verb::get) {
      ws_rejection = method_not_allowed();
    } else if (auto problem = upgrade_problem(req)) {
      // Bad request ranks 402, above 405's rank of 1, so a faulty upgrade is answered with its own
      // problem text.
      ws_rejection = {http::status::bad_request, std::move(*problem)};
    } else {
      co_return WebSocketUpgrade{};
    }
  }

  const Rejection& chosen = better(graphql_rejection, ws_rejection);
  co_return text_response(chosen.status, chosen.text, req.version());
}

boost::asio::awaitable<HttpResponse> Routes::graphql(const HttpRequest& req) const {
  // The Origin is copied into a string and echoed unchanged as the allowed origin. It goes on the
  // 400 for a body that cannot be decoded as well as on a reply from the service.
  const auto origin = req.find(http::field::origin);
  std::optional<std::string> allow_origin;
  if (origin != req.end()) allow_origin = std::string(origin->value());

  HttpResponse res;
  auto body = decode_http_body(req.body());
  if (!body) {
    res = text_response(http::status::bad_request, "Invalid GraphQL request: " + body.error().to_string(),
                        req.version());
  } else {
    // `req` must stay alive across this suspension, which is why the caller of handle must await
    // it at once.
    HttpGraphqlReply reply = co_await service_->execute(std::move(body).value());
    switch (reply.outcome) {
      case HttpOutcome::Executed: res.result(http::status::ok); break;
      case HttpOutcome::Refused: res.result(http::status::bad_request); break;
      case HttpOutcome::Unencodable: res.result(http::status::internal_server_error); break;
    }
    res.version(req.version());
    res.set(http::field::content_type, "application/json");
    res.body() = std::move(reply.body);
    res.prepare_payload();
  }
  // The header is added after prepare_payload, which is harmless because it does not change the
  // body length.
  if (allow_origin) res.set(http::field::access_control_allow_origin, *allow_origin);
  co_return res;
}

}  // namespace tovrin::server
