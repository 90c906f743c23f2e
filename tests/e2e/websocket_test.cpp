// GraphQL over WebSocket with the subscriptions-transport-ws client, against the
// real subscription on a virtual scales.
#include "support/backend.hpp"
#include "support/ws_events.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace tovrin::test {
namespace {

namespace json = boost::json;

class WebsocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!peers_installed()) GTEST_SKIP() << "test peers not installed (tests/peers/install)";
    const GraphqlAnswer created =
        backend_.graphql(R"(mutation { createVirtualScales(name: "Watched", currentUom: KG, currentWeight: 1) { id } })");
    ASSERT_EQ(created.status, 200) << created.body;
    id_ = std::string(created.body.at_pointer("/data/createVirtualScales/id").as_string());
  }

  std::vector<json::object> run(std::string_view scenario) {
    const Finished done = run_node("ws_client.cjs", {"ws://127.0.0.1:" + std::to_string(backend_.port()) + "/subscriptions",
                                                     backend_.url("/graphql"), std::string(scenario), id_});
    EXPECT_EQ(done.exit_code, 0) << done.out << done.err;
    return json_lines(done.out);
  }

  Backend backend_;
  std::string id_;
};

TEST_F(WebsocketTest, SubscriptionDeliversTheChangeMadeByAMutationUntilStopped) {
  const auto events = run("watch");
  const auto in = select(events, "in");
  const auto out = select(events, "out");

  // Acknowledged, with the first keep-alive at once.
  ASSERT_GE(in.size(), 2u);
  EXPECT_EQ(types(in)[0], "connection_ack");
  EXPECT_EQ(types(in)[1], "ka");

  const auto watch = op_events(events, "watch");
  ASSERT_EQ(watch.size(), 3u) << json::serialize(json::array(events.begin(), events.end()));
  EXPECT_EQ(numbers_as_double(watch[0].at("next")), json::parse(R"({"data":{"scalesState":{"unit":"KG","weight":1.0}}})"));
  // The unchanged state is not sent again; the change is.
  EXPECT_EQ(watch[1].at("next"), json::parse(R"({"data":{"scalesState":{"unit":"G","weight":2.5}}})"));
  EXPECT_TRUE(watch[2].contains("unsubscribed"));

  // The client's stop is answered with complete for the same operation.
  std::string started;
  for (const auto& m : out) {
    if (m.at("type").as_string() == "start") started = std::string(m.at("id").as_string());
  }
  ASSERT_FALSE(started.empty());
  auto is = [&](const json::object& m, std::string_view type) {
    return m.at("type").as_string() == type && m.at("id").as_string() == started;
  };
  EXPECT_TRUE(std::any_of(out.begin(), out.end(), [&](const auto& m) { return is(m, "stop"); }));
  const auto complete = std::find_if(in.begin(), in.end(), [&](const auto& m) { return is(m, "complete"); });
  ASSERT_NE(complete, in.end());
  // Nothing of the operation follows its complete.
  EXPECT_TRUE(std::none_of(std::next(complete), in.end(), [&](const auto& m) { return m.contains("id") && m.at("id").as_string() == started; }));
}

TEST_F(WebsocketTest, RefusedSubscriptionsDeliverTheirErrorAndComplete) {
  const auto events = run("refused");
  const struct {
    std::string_view op;
    std::string_view message;
  } cases[] = {
      {"low", "\"pollInterval\" must not be lower than 50ms"},
      {"unknown", "Scales with provided ID was not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    const auto seen = op_events(events, c.op);
    // One `data` message carrying the field's error, then `complete`.
    ASSERT_EQ(seen.size(), 2u) << json::serialize(json::array(events.begin(), events.end()));
    const json::object& result = seen[0].at("next").as_object();
    const json::array& errors = result.at("errors").as_array();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].at("message").as_string(), c.message);
    // Refused before its stream started: no data at all, as graphql-js answers too.
    EXPECT_FALSE(result.contains("data")) << json::serialize(result);
    EXPECT_TRUE(seen[1].contains("complete"));
  }
}

}  // namespace
}  // namespace tovrin::test
