/*
 * Adapts the GraphQL engine to the transport's GraphqlService. execute runs each request of an
 * HTTP body in turn and encodes the replies. start subscribes one graphql-ws operation and wraps
 * its responses as an OperationStream. Each request gets a fresh context from the factory.
 */
#include "server/server/engine_service.hpp"

#include <boost/json/serialize.hpp>

namespace tovrin::server {

namespace {

namespace json = boost::json;

graphql::Request to_engine(GraphqlRequest request) {
  graphql::Request out{std::move(request.query), std::move(request.operation_name), std::nullopt};
  // An empty object means the client sent no variables, so the engine is given none rather than an
  // empty map.
  if (!request.variables.empty()) out.variables = std::move(request.variables);
  return out;
}

// A subscription whose field refused to start: its one result carries the error.
class SingleResult final : public OperationStream {
 public:
  explicit SingleResult(json::value result) : result_(std::move(result)) {}

  boost::asio::awaitable<std::optional<json::value>> next() override {
    std::optional<json::value> out = std::move(result_);
    // Moving out of an optional leaves it engaged, so it is reset; the second call then returns
    // none and ends the stream.
    result_.reset();
    co_return out;
  }

 private:
  std::optional<json::value> result_;
};

class EngineStream final : public OperationStream {
 public:
  explicit EngineStream(graphql::ResponseStream stream) : stream_(std::move(stream)) {}

  boost::asio::awaitable<std::optional<json::value>> next() override {
    auto response = co_await stream_.next();
    if (!response) co_return std::nullopt;
    co_return response->to_json();
  }

 private:
  graphql::ResponseStream stream_;
};

}  // namespace

EngineService::EngineService(std::shared_ptr<const graphql::Schema> schema, ContextFactory make_context)
    : engine_(std::move(schema)), make_context_(std::move(make_context)) {}

boost::asio::awaitable<HttpGraphqlReply> EngineService::execute(HttpGraphqlBody body) {
  std::vector<graphql::Response> responses;
  responses.reserve(body.requests.size());
  bool refused = false;
  // A single budget is passed to every request of the batch, so the engine's limits apply to the
  // batch as a whole rather than to each request.
  graphql::Budget budget(engine_.limits());  // shared by the requests of a batch
  for (auto& request : body.requests) {
    auto one = to_engine(std::move(request));
    auto response = co_await engine_.execute(std::move(one), make_context_(), &budget);
    // One refused request makes the whole reply Refused, even when the others executed.
    refused = refused || response.refused;
    responses.push_back(std::move(response));
  }
  HttpGraphqlReply reply;
  reply.outcome = refused ? HttpOutcome::Refused : HttpOutcome::Executed;
  // A batch is answered with an array in request order, a single body with its one response;
  // front() is valid because requests is never empty.
  reply.body = body.batch ? graphql::batch_to_json_text(responses) : responses.front().to_json_text();
  co_return reply;
}

boost::asio::awaitable<OperationStart> EngineService::start(GraphqlRequest request) {
  auto one = to_engine(std::move(request));
  auto started = co_await engine_.subscribe(std::move(one), make_context_());
  if (!started) {
    // Refused before execution: an `error` message. A subscription field that refused
    // to start answers like any failed field: one result with its error, then the end.
    if (started.error().refused) co_return OperationRefusal{graphql::to_json(started.error().errors)};
    // The field's failure is delivered as the stream's only item, so the client sees data and
    // errors followed by complete.
    co_return std::unique_ptr<OperationStream>(std::make_unique<SingleResult>(started.error().to_json()));
  }
  co_return std::unique_ptr<OperationStream>(std::make_unique<EngineStream>(std::move(started).value()));
}

}  // namespace tovrin::server
