// The GraphQL engine behind the routes: executes HTTP bodies and starts graphql-ws
// operations against the API schema, each with its own clone of the GraphQLContext.
#pragma once

#include "graphql/graphql.hpp"
#include "server/schema/context.hpp"
#include "server/server/graphql_service.hpp"

#include <memory>

namespace tovrin::server {

class EngineService final : public GraphqlService {
 public:
  EngineService(std::shared_ptr<const graphql::Schema> schema, api::GraphQLContext context);

  boost::asio::awaitable<HttpGraphqlReply> execute(HttpGraphqlBody body) override;
  boost::asio::awaitable<OperationStart> start(GraphqlRequest request) override;

 private:
  graphql::RequestContext context() const { return graphql::RequestContext::make(context_); }

  graphql::Engine engine_;
  api::GraphQLContext context_;
};

}  // namespace tovrin::server
