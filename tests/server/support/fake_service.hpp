// A GraphQL service that the transport tests drive by the query text:
//   "refuse"        refused before execution (HTTP 400; graphql-ws `error`)
//   "unencodable"   the result cannot be encoded (HTTP 500)
//   "ticks"         a stream of {"data":{"tick":i}}: variables `count` (-1: endless)
//                   and `interval_ms`
//   anything else   one result echoing the request
// It counts the streams alive, so tests can see a stopped operation dropped.
#pragma once

#include "server/server/graphql_service.hpp"

#include <atomic>
#include <memory>

namespace tovrin::test {

class FakeService final : public server::GraphqlService {
 public:
  boost::asio::awaitable<server::HttpGraphqlReply> execute(server::HttpGraphqlBody body) override;
  boost::asio::awaitable<server::OperationStart> start(server::GraphqlRequest request) override;

  int live_streams() const { return live_->load(); }

  // The echo of one request: {"data":{"query":..,"operationName":..,"variables":..}}.
  static boost::json::value echo(const server::GraphqlRequest& request);

 private:
  std::shared_ptr<std::atomic<int>> live_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace tovrin::test
