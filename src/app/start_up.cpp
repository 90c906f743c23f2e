#include "app/start_up.hpp"

#include <boost/json/serialize.hpp>

namespace tovrin::app {

namespace {

namespace json = boost::json;

// Stands in for the GraphQL engine until it is wired in: every operation is refused
// before execution, so the transport (routes, HTTP/2, graphql-ws) can be served and
// tested end to end.
class PendingService final : public server::GraphqlService {
 public:
  boost::asio::awaitable<server::HttpGraphqlReply> execute(server::HttpGraphqlBody body) override {
    json::value one = json::object{{"errors", refusal()}};
    json::value out = one;
    if (body.batch) out = json::array(body.requests.size(), one);
    co_return server::HttpGraphqlReply{server::HttpOutcome::Refused, json::serialize(out)};
  }

  boost::asio::awaitable<server::OperationStart> start(server::GraphqlRequest) override {
    co_return server::OperationRefusal{refusal()};
  }

 private:
  static json::array refusal() { return json::array{json::object{{"message", "GraphQL engine not available"}}}; }
};

}  // namespace

boost::asio::awaitable<Result<std::shared_ptr<server::GraphqlService>, server::ServerReport>> start_api(
    std::filesystem::path) {
  // To come, in this order: load_config (a failure gives
  // ServerError::UnableToCreateConfigManager with its cause), ConfigManager,
  // ScalesManager, SettingsManager, the GraphQL context, the schema.
  co_return std::shared_ptr<server::GraphqlService>(std::make_shared<PendingService>());
}

}  // namespace tovrin::app
