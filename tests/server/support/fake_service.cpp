/*
 * FakeService answers HTTP requests and starts streamed operations, choosing the outcome by the
 * query text. execute walks every request of a body: "refuse" marks the reply Refused but keeps
 * collecting results, "unencodable" returns at once with a fixed body, and anything else is
 * echoed; the results are serialized as an array for a batch or as the single object otherwise.
 * start returns a refusal, a Ticks stream or a Single holding the echo. Each Ticks shares the
 * service's live_ counter, incremented while the stream object exists.
 */
#include "support/fake_service.hpp"

#include "runtime/timeout.hpp"

#include <boost/json/serialize.hpp>

namespace tovrin::test {

namespace json = boost::json;
using server::GraphqlRequest;

namespace {

// Builds [{"message": message}], the errors array used by both refusals.
json::value errors(std::string_view message) { return json::array{json::object{{"message", message}}}; }

std::int64_t variable(const GraphqlRequest& request, std::string_view name, std::int64_t fallback) {
  const json::value* v = request.variables.if_contains(name);
  return v != nullptr && v->is_int64() ? v->get_int64() : fallback;
}

// A stream of {"data":{"tick":i}} for i from 0; a negative count never ends it.
class Ticks final : public server::OperationStream {
 public:
  Ticks(std::int64_t count, std::chrono::milliseconds interval, std::shared_ptr<std::atomic<int>> live)
      : count_(count), interval_(interval), live_(std::move(live)) {
    // Counted in the constructor and uncounted in the destructor, so live_streams() equals the
    // Ticks objects alive; Single is not counted.
    ++*live_;
  }
  ~Ticks() override { --*live_; }

  boost::asio::awaitable<std::optional<json::value>> next() override {
    // With count 2 the stream yields tick 0, tick 1, then nullopt.
    if (count_ >= 0 && sent_ >= count_) co_return std::nullopt;
    // The first item comes at once; the interval is waited only between items.
    if (sent_ > 0) co_await sleep_for(interval_);
    json::value item = json::object{{"data", {{"tick", sent_}}}};
    ++sent_;
    co_return item;
  }

 private:
  std::int64_t count_;
  std::chrono::milliseconds interval_;
  std::shared_ptr<std::atomic<int>> live_;
  std::int64_t sent_ = 0;
};

// A stream that yields its one result and then ends.
class Single final : public server::OperationStream {
 public:
  explicit Single(json::value result) : result_(std::move(result)) {}
  boost::asio::awaitable<std::optional<json::value>> next() override {
    if (!result_) co_return std::nullopt;
    std::optional<json::value> out = std::move(result_);
    // A moved-from optional is still engaged, so without reset the next call would yield the
    // moved-from value instead of ending.
    result_.reset();
    co_return out;
  }

 private:
  std::optional<json::value> result_;
};

}  // namespace

// An absent operation name is echoed as null; variables are copied as the request holds them.
json::value FakeService::echo(const GraphqlRequest& request) {
  json::object data;
  data["query"] = request.query;
  data["operationName"] = request.operation_name ? json::value(*request.operation_name) : json::value(nullptr);
  data["variables"] = request.variables;
  return json::object{{"data", std::move(data)}};
}

// A refused member does not stop the loop, so a refused batch still answers every member;
// "unencodable" discards results collected so far.
boost::asio::awaitable<server::HttpGraphqlReply> FakeService::execute(server::HttpGraphqlBody body) {
  server::HttpGraphqlReply reply;
  json::array results;
  for (const GraphqlRequest& request : body.requests) {
    if (request.query == "refuse") {
      reply.outcome = server::HttpOutcome::Refused;
      results.push_back(json::object{{"errors", errors("refused")}});
    } else if (request.query == "unencodable") {
      co_return server::HttpGraphqlReply{server::HttpOutcome::Unencodable, R"({"errors":[{"message":"encoding"}]})"};
    } else {
      results.push_back(echo(request));
    }
  }
  // The single case takes front(), so the body needs at least one request.
  reply.body = body.batch ? json::serialize(results) : json::serialize(results.front());
  co_return reply;
}

boost::asio::awaitable<server::OperationStart> FakeService::start(GraphqlRequest request) {
  if (request.query == "refuse") co_return server::OperationRefusal{errors("refused")};
  if (request.query == "ticks") {
    // count defaults to -1, an endless stream, and interval_ms to 10.
    co_return std::make_unique<Ticks>(variable(request, "count", -1),
                                      std::chrono::milliseconds(variable(request, "interval_ms", 10)), live_);
  }
  co_return std::make_unique<Single>(echo(request));
}

}  // namespace tovrin::test
