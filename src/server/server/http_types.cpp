/*
 * Builds plain-text responses: an empty body gets no Content-Type, and prepare_payload sets
 * Content-Length from the body.
 */
#include "server/server/http_types.hpp"

#include <boost/beast/http/field.hpp>

namespace tovrin::server {

HttpResponse text_response(http::status status, std::string body, unsigned version) {
  HttpResponse res(status, version);
  if (!body.empty()) res.set(http::field::content_type, "text/plain; charset=utf-8");
  res.body() = std::move(body);
  res.prepare_payload();
  return res;
}

}  // namespace tovrin::server
