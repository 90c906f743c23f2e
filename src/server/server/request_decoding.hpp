// Decoding of GraphQL requests: an HTTP body (one request or a batch) and the
// payload of a graphql-ws `start` message follow the same rules.
#pragma once

#include "report/report.hpp"
#include "report/result.hpp"
#include "server/server/graphql_service.hpp"

#include <boost/json/value.hpp>

#include <string_view>

namespace tovrin::server {

enum class DecodeError {
  NotJson,
  NotARequest,
  MissingQuery,
  BadOperationName,
  BadVariables,
  EmptyBatch,
};

constexpr std::string_view message(DecodeError e) {
  switch (e) {
    case DecodeError::NotJson: return "the body is not valid JSON";
    case DecodeError::NotARequest: return "expected a GraphQL request object or an array of them";
    case DecodeError::MissingQuery: return "a GraphQL request needs a string field \"query\"";
    case DecodeError::BadOperationName: return "\"operationName\" must be a string or null";
    case DecodeError::BadVariables: return "\"variables\" must be an object or null";
    case DecodeError::EmptyBatch: return "a batch needs at least one request";
  }
  return "";
}

constexpr std::string_view debug_name(DecodeError e) {
  switch (e) {
    case DecodeError::NotJson: return "NotJson";
    case DecodeError::NotARequest: return "NotARequest";
    case DecodeError::MissingQuery: return "MissingQuery";
    case DecodeError::BadOperationName: return "BadOperationName";
    case DecodeError::BadVariables: return "BadVariables";
    case DecodeError::EmptyBatch: return "EmptyBatch";
  }
  return "";
}

using DecodeReport = Report<DecodeError>;

// One request object: `query` (text), optional `operationName`, optional `variables`.
Result<GraphqlRequest, DecodeReport> decode_request(const boost::json::value& value);

// An HTTP body: a request object, or a non-empty array of them.
Result<HttpGraphqlBody, DecodeReport> decode_http_body(std::string_view body);

}  // namespace tovrin::server
