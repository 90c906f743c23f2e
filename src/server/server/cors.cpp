/*
 * Answers CORS preflights for the GraphQL route. A preflight is an OPTIONS request with an Origin
 * header. The answer either allows exactly POST with a content-type header for the requesting
 * origin, or is a 403 text response naming what was refused.
 */
#include "server/server/cors.hpp"

#include <boost/beast/core/string.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/verb.hpp>

#include <string>

namespace tovrin::server {

namespace {

constexpr std::string_view kAllowedMethod = "POST";
constexpr std::string_view kAllowedHeader = "content-type";

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Every name of the comma-separated list is content-type (an empty list asks for none).
bool headers_allowed(std::string_view list) {
  while (!list.empty()) {
    const auto comma = list.find(',');
    const std::string_view name = trim(list.substr(0, comma));
    // Names are trimmed of spaces and tabs and compared case-insensitively; empty items, as in
    // `content-type,,`, are skipped.
    if (!name.empty() && !boost::beast::iequals(name, kAllowedHeader)) return false;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return true;
}

HttpResponse forbidden(const HttpRequest& req, std::string_view why) {
  return text_response(http::status::forbidden, "CORS request forbidden: " + std::string(why), req.version());
}

}  // namespace

bool is_preflight(const HttpRequest& req) {
  return req.method() == http::verb::options && req.find(http::field::origin) != req.end();
}

HttpResponse answer_preflight(const HttpRequest& req) {
  const auto method = req.find(http::field::access_control_request_method);
  // The method comparison is exact and case-sensitive, so `post` is refused, and so is a request
  // without the header.
  if (method == req.end() || method->value() != kAllowedMethod) return forbidden(req, "request-method not allowed");
  auto [first, last] = req.equal_range(http::field::access_control_request_headers);
  // The header may appear more than once, and every occurrence must pass.
  for (auto it = first; it != last; ++it) {
    if (!headers_allowed(it->value())) return forbidden(req, "header not allowed");
  }
  HttpResponse res(http::status::ok, req.version());
  // The requesting origin is echoed back, which is how any origin is allowed.
  res.set(http::field::access_control_allow_origin, req[http::field::origin]);
  res.set(http::field::access_control_allow_methods, kAllowedMethod);
  res.set(http::field::access_control_allow_headers, kAllowedHeader);
  res.prepare_payload();
  return res;
}

}  // namespace tovrin::server
