// Decoding of GraphQL requests: an HTTP body (one request or a batch) and the
// payload of a graphql-ws `start` message follow the same rules.
#pragma once

#include "report/error_kind.hpp"
#include "report/report.hpp"
#include "report/result.hpp"
#include "server/server/graphql_service.hpp"

#include <boost/json/value.hpp>

#include <string_view>

namespace tovrin::server {

#define TOVRIN_REQUEST_DECODE_ERROR(X)                                    \
  X(NotJson, "the body is not valid JSON")                                \
  X(NotARequest, "expected a GraphQL request object or an array of them") \
  X(MissingQuery, "a GraphQL request needs a string field \"query\"")     \
  X(BadOperationName, "\"operationName\" must be a string or null")       \
  X(BadVariables, "\"variables\" must be an object or null")              \
  X(EmptyBatch, "a batch needs at least one request")
TOVRIN_ERROR_KIND(DecodeError, TOVRIN_REQUEST_DECODE_ERROR)

using DecodeReport = Report<DecodeError>;

// One request object: `query` (text), optional `operationName`, optional `variables`.
Result<GraphqlRequest, DecodeReport> decode_request(const boost::json::value& value);

// An HTTP body: a request object, or a non-empty array of them.
Result<HttpGraphqlBody, DecodeReport> decode_http_body(std::string_view body);

}  // namespace tovrin::server
