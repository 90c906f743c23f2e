// The GraphQL engine behind the routes: executes HTTP bodies and starts graphql-ws
// operations against a schema, each with a request context of its own, made by the
// factory the run was started with.
#pragma once

#include "graphql/graphql.hpp"
#include "server/server/graphql_service.hpp"

#include <functional>
#include <memory>

namespace tovrin::server {

// Makes the context of one HTTP request or one graphql-ws operation.
using ContextFactory = std::function<graphql::RequestContext()>;

class EngineService final : public GraphqlService {
 public:
  EngineService(std::shared_ptr<const graphql::Schema> schema, ContextFactory make_context);

  boost::asio::awaitable<HttpGraphqlReply> execute(HttpGraphqlBody body) override;
  boost::asio::awaitable<OperationStart> start(GraphqlRequest request) override;

 private:
  graphql::Engine engine_;
  ContextFactory make_context_;
};

}  // namespace tovrin::server
