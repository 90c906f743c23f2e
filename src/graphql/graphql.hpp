// The GraphQL engine as the server uses it.
//
//   auto schema = build_schema();                        // SchemaBuilder (schema/builder.hpp)
//   graphql::Engine engine(schema);                      // shared by every connection
//
// HTTP: the transport decodes the body into requests (one, or a batch), executes each,
// and answers 400 when any was refused.
//   for (auto& r : requests) {
//     graphql::Response res = co_await engine.execute(std::move(r), graphql::RequestContext::make(ctx));
//     res.refused -> answer 400; res.to_json_text() is the JSON answer
//   }
//   a batch is answered by a JSON array of the answers, in order (graphql::batch_to_json_text).
//
// WebSocket: subscribe() serves every kind of operation; a query or mutation gives a
// stream of one response.
//   auto started = co_await engine.subscribe(std::move(request), context);
//   if (!started) -> started.error() is the response to send (refused, or the
//                    subscription's own refusal: `refused` false, errors, no data)
//   while (auto res = co_await started->next()) -> send *res;   // none: the stream has ended
//   Destroying the stream (or cancelling a pending next()) drops the subscription and
//   cancels its resolvers. Cancelling execute() cancels the resolvers still running.
//
// With g++ 12, give these coroutines named values (`Request r{...}; co_await engine.execute(std::move(r), ...)`),
// not temporaries built inside the co_await expression: that compiler destroys such
// temporaries twice.
//
// The Engine is immutable apart from its internally locked document cache: share it
// among threads and keep it alive while any execution or stream of it runs.
#pragma once

#include "graphql/document_cache.hpp"
#include "graphql/error.hpp"
#include "graphql/execution/executor.hpp"
#include "graphql/schema/resolver.hpp"
#include "graphql/schema/schema.hpp"
#include "report/result.hpp"

#include <boost/asio/awaitable.hpp>
#include <boost/json/monotonic_resource.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovrin::graphql {

// One GraphQL request: {"query": ..., "operationName": ..., "variables": {...}}.
struct Request {
  std::string query;
  std::optional<std::string> operation_name;
  std::optional<boost::json::object> variables;
};

struct Response {
  // The arena of the data of an executed query or mutation, when it has one: its values
  // neither count their references to it nor free their memory one by one. Shared by
  // copies of the response, and released with the last of them; a value taken out of
  // `data` must be copied, not moved, to outlive the response.
  std::shared_ptr<boost::json::monotonic_resource> arena;
  // The data; absent when nothing was executed.
  std::optional<boost::json::value> data;
  std::vector<GraphQLError> errors;
  // Refused before execution: a syntax or validation error, no such operation, variables
  // that do not coerce, a subscription where only queries and mutations are allowed.
  bool refused = false;

  // {"errors": [...], "data": ...}; each part only when present.
  boost::json::value to_json() const;
  std::string to_json_text() const;
};

// A JSON array of the responses of a batch, in order.
std::string batch_to_json_text(const std::vector<Response>& responses);

// The responses of one subscription (one per event), or the single response of a query
// or mutation started through subscribe().
class ResponseStream {
 public:
  ResponseStream(ResponseStream&&) noexcept;
  ResponseStream& operator=(ResponseStream&&) noexcept;
  ~ResponseStream();

  // The next response, or none when the stream has ended. One call at a time.
  boost::asio::awaitable<std::optional<Response>> next();

  struct State;
  explicit ResponseStream(std::unique_ptr<State> state);

 private:
  std::unique_ptr<State> state_;
};

class Engine {
 public:
  explicit Engine(std::shared_ptr<const Schema> schema, std::size_t cache_capacity = DocumentCache::kDefaultCapacity,
                  OperationLimits limits = {});

  // Executes a query or mutation; a subscription is refused. The operation spends
  // `budget` (the operations of a batch share one), or one of its own.
  boost::asio::awaitable<Response> execute(Request request, RequestContext context, Budget* budget = nullptr) const;

  // Starts any operation as a stream of responses; the error is the response to send
  // instead (refused before execution, or a subscription that could not start).
  boost::asio::awaitable<Result<ResponseStream, Response>> subscribe(Request request, RequestContext context) const;

  const Schema& schema() const { return *schema_; }
  const std::shared_ptr<const Schema>& schema_ptr() const { return schema_; }
  DocumentCache& cache() const { return cache_; }
  const OperationLimits& limits() const { return limits_; }

 private:
  std::shared_ptr<const Schema> schema_;
  OperationLimits limits_;
  mutable DocumentCache cache_;
};

}  // namespace tovrin::graphql
