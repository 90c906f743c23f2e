// What the transport needs of the GraphQL engine. The HTTP route and the graphql-ws
// protocol only decode and encode; executing, validating and streaming is the
// service's job. One service serves a whole server run and is used concurrently by
// every connection, so its implementation must be safe to call from many tasks at once.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tovrin::server {

// One GraphQL request as it arrives, over HTTP or in a graphql-ws `start` payload.
struct GraphqlRequest {
  std::string query;
  std::optional<std::string> operation_name;
  boost::json::object variables;  // empty when the client sent none (or null)
};

// A decoded GraphQL-over-HTTP body: one request, or a batch answered by an array in
// the same order.
struct HttpGraphqlBody {
  std::vector<GraphqlRequest> requests;  // never empty
  bool batch = false;
};

enum class HttpOutcome {
  Executed,     // every request was executed (field errors inside `errors` included): 200
  Refused,      // a request was refused before execution (syntax, validation, no such
                // operation, a subscription over HTTP): 400
  Unencodable,  // the result could not be encoded: 500
};

struct HttpGraphqlReply {
  HttpOutcome outcome = HttpOutcome::Executed;
  std::string body;  // the JSON text sent as "application/json"
};

// The results of one started graphql-ws operation. Each `next()` gives the next
// result (`{"data": ..., "errors": [...]}`), or none when the stream has ended.
// `next()` is cancellable at its awaits (the connection cancels it when the client
// stops the operation or goes away); dropping the stream stops the operation.
class OperationStream {
 public:
  virtual ~OperationStream() = default;
  virtual boost::asio::awaitable<std::optional<boost::json::value>> next() = 0;
};

// An operation refused before execution; `errors` (a JSON array of GraphQL errors)
// is the payload of the `error` message.
struct OperationRefusal {
  boost::json::value errors;
};

using OperationStart = std::variant<OperationRefusal, std::unique_ptr<OperationStream>>;

class GraphqlService {
 public:
  virtual ~GraphqlService() = default;

  // Executes a GraphQL-over-HTTP body and encodes the response.
  virtual boost::asio::awaitable<HttpGraphqlReply> execute(HttpGraphqlBody body) = 0;

  // Starts one graphql-ws operation. A subscription yields an item per event; a
  // query or mutation yields its one result and ends.
  virtual boost::asio::awaitable<OperationStart> start(GraphqlRequest request) = 0;
};

}  // namespace tovrin::server
