/*
 * Turns JSON into GraphqlRequest values. decode_request checks one object field by field and stops
 * at the first fault. decode_http_body parses the body text, then applies decode_request to a lone
 * object or to each element of a batch.
 */
#include "server/server/request_decoding.hpp"

#include <boost/json/parse.hpp>

namespace tovrin::server {

namespace json = boost::json;

Result<GraphqlRequest, DecodeReport> decode_request(const json::value& value) {
  const json::object* object = value.if_object();
  if (object == nullptr) return fail(DecodeReport(DecodeError::NotARequest));
  GraphqlRequest request;
  const json::value* query = object->if_contains("query");
  if (query == nullptr || !query->is_string()) return fail(DecodeReport(DecodeError::MissingQuery));
  request.query = std::string(query->get_string());
  // A null operationName or variables counts as absent; only a present, non-null value of the
  // wrong type fails.
  if (const json::value* name = object->if_contains("operationName"); name != nullptr && !name->is_null()) {
    if (!name->is_string()) return fail(DecodeReport(DecodeError::BadOperationName));
    request.operation_name = std::string(name->get_string());
  }
  if (const json::value* vars = object->if_contains("variables"); vars != nullptr && !vars->is_null()) {
    if (!vars->is_object()) return fail(DecodeReport(DecodeError::BadVariables));
    request.variables = vars->get_object();
  }
  return request;
}

Result<HttpGraphqlBody, DecodeReport> decode_http_body(std::string_view body) {
  boost::system::error_code ec;
  const json::value parsed = json::parse(body, ec);
  if (ec) return fail(DecodeReport(DecodeError::NotJson));
  HttpGraphqlBody out;
  // A batch fails as a whole on its first bad element, and no partial list is returned. For
  // example, [{"query":"a"},{}] gives MissingQuery.
  if (const json::array* batch = parsed.if_array()) {
    if (batch->empty()) return fail(DecodeReport(DecodeError::EmptyBatch));
    out.batch = true;
    out.requests.reserve(batch->size());
    for (const json::value& item : *batch) {
      auto request = decode_request(item);
      if (!request) return fail(std::move(request).error());
      out.requests.push_back(std::move(request).value());
    }
    return out;
  }
  auto request = decode_request(parsed);
  if (!request) return fail(std::move(request).error());
  // For a lone object, batch stays false even though requests holds one entry, just as a batch of
  // one would.
  out.requests.push_back(std::move(request).value());
  return out;
}

}  // namespace tovrin::server
