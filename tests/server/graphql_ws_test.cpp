// GraphQL over WebSocket with real clients: subscriptions-transport-ws and plain ws.
#include "support/http_client.hpp"
#include "support/subprocess.hpp"
#include "support/test_server.hpp"
#include "support/ws_events.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <thread>

namespace tovrin::test {
namespace {

namespace json = boost::json;

// The messages the server sent, in order.
std::vector<json::object> received(const std::vector<json::object>& events) { return select(events, "in"); }

// Each test starts its own server and talks to it through node peers. Fixed-key upgrades go
// through raw sockets.
class GraphqlWsTest : public ::testing::Test {
 protected:
  static server::ServeOptions options() {
    server::ServeOptions o;
    // A 100 ms keep-alive keeps the keep-alive count test short and its bounds tight.
    o.keep_alive_interval = std::chrono::milliseconds(100);
    return o;
  }

  void SetUp() override {
    // The node clients need their peer modules; without them every test here is skipped.
    if (!std::filesystem::exists(peers_modules() / "subscriptions-transport-ws")) {
      GTEST_SKIP() << "test peers not installed (tests/peers/install)";
    }
  }

  std::string url() const { return "ws://127.0.0.1:" + std::to_string(server_.port()) + "/subscriptions"; }

  // NODE_PATH points at the peers' modules so that the scripts' requires resolve there.
  Finished node(const char* script_name, std::vector<std::string> args) {
    std::vector<std::string> argv = {"node", script(script_name).string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_command(argv, {{"NODE_PATH", peers_modules().string()}});
  }

  std::vector<json::object> raw(const json::array& steps) {
    // `steps` is a list of send/wait objects, passed as one JSON argument; the script prints one
    // JSON event per line.
    const Finished done = node("ws_raw.cjs", {url(), json::serialize(steps)});
    EXPECT_EQ(done.exit_code, 0) << done.out << done.err;
    return json_lines(done.out);
  }

  bool streams_dropped() {
    // Polls for at most 200 × 10 ms, about 2 s, and then reports whether every stream was
    // released.
    for (int i = 0; i < 200 && server_.service().live_streams() != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return server_.service().live_streams() == 0;
  }

  TestServer server_{options()};
};

// Step builders for `raw`: send a text frame, or wait the given number of milliseconds.
json::object send(std::string text) { return {{"send", std::move(text)}}; }
json::object wait_ms(int ms) { return {{"wait", ms}}; }

TEST_F(GraphqlWsTest, SubscriptionsClientRunsOperationsSideBySide) {
  const Finished done = node("ws_client.cjs", {url(), "stream"});
  ASSERT_EQ(done.exit_code, 0) << done.out << done.err;
  const auto events = json_lines(done.out);
  const auto messages = received(events);

  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(type_of(messages[0]), "connection_ack");
  // The first keep-alive follows the acknowledgement at once instead of waiting a full interval.
  EXPECT_EQ(type_of(messages[1]), "ka");

  // a: its three items, then complete.
  const auto a = op_events(events, "a");
  // Three `next` events plus `complete` make four.
  ASSERT_EQ(a.size(), 4u) << done.out;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a[i].at("next"), json::parse(R"({"data":{"tick":)" + std::to_string(i) + "}}"));
  EXPECT_TRUE(a[3].contains("complete"));

  // b: stopped by the client after two items; the server confirms with complete.
  const auto b = op_events(events, "b");
  ASSERT_GE(b.size(), 3u);
  EXPECT_TRUE(b.back().contains("unsubscribed"));
  bool b_completed = false;
  // The test expects operation b to carry id "2" on the wire, and c to carry id "3".
  for (const auto& m : messages) b_completed |= type_of(m) == "complete" && m.at("id") == "2";
  EXPECT_TRUE(b_completed);

  // c: refused before execution, as `error` with the service's errors.
  const auto c = op_events(events, "c");
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].at("error"), json::parse(R"([{"message":"refused"}])"));
  for (const auto& m : messages) {
    if (m.contains("id") && m.at("id") == "3") {
      EXPECT_EQ(type_of(m), "error");
    }
  }

  // d: a query gives one data and complete, with the start payload passed on.
  const auto d = op_events(events, "d");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].at("next"),
            json::parse(R"({"data":{"query":"query Q { hello }","operationName":"Q","variables":{"x":1}}})"));
  EXPECT_TRUE(d[1].contains("complete"));

  EXPECT_TRUE(streams_dropped());
  // The client closed with a handshake: no transport failure.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The pause lets any late transport error reach the log before the count is checked.
  EXPECT_EQ(server_.log().count_starting_with("Websocket error: "), 0u);
}

// A client that drops without a close handshake must yield exactly one log line, with text after
// the prefix, and the server must keep serving.
TEST_F(GraphqlWsTest, ClientThatVanishesMidStreamIsOneErrorLine) {
  const Finished done = node("ws_client.cjs", {url(), "vanish"});
  ASSERT_EQ(done.exit_code, 0) << done.out << done.err;
  EXPECT_TRUE(server_.log().wait_for([](const auto& lines) { return !lines.empty(); }));
  EXPECT_TRUE(streams_dropped());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto lines = server_.log().lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("Websocket error: ")) << lines[0];
  EXPECT_GT(lines[0].size(), std::string_view("Websocket error: ").size());

  // The server keeps serving.
  EXPECT_EQ(http_request(server_.port(), "POST", "/graphql", {}, R"({"query":"q"})").status, 200);
}

TEST_F(GraphqlWsTest, KeepAliveStartsWithTheAcknowledgement) {
  // The 250 ms wait before connection_init shows that no keep-alive is sent before the connection
  // is initialised.
  const auto events = raw(json::array{wait_ms(250), send(R"({"type":"connection_init","payload":{"token":"x"}})"),
                                      wait_ms(550)});
  ASSERT_FALSE(events.empty());
  // The first event reports the subprotocol the server chose.
  EXPECT_EQ(events[0].at("protocol"), "graphql-ws");
  const auto messages = received(events);
  ASSERT_GE(messages.size(), 2u);
  // Nothing before connection_init; then ack and ka at once.
  EXPECT_EQ(type_of(messages[0]), "connection_ack");
  EXPECT_EQ(type_of(messages[1]), "ka");
  std::size_t keep_alives = 0;
  for (const auto& m : messages) keep_alives += type_of(m) == "ka" ? 1 : 0;
  // One at once and one every 100 ms for 550 ms: five more, give or take scheduling.
  EXPECT_GE(keep_alives, 4u);
  EXPECT_LE(keep_alives, 8u);
  // 1000 is the WebSocket normal-closure code.
  EXPECT_EQ(events.back().at("closed"), 1000);
}

TEST_F(GraphqlWsTest, MalformedMessagesGetConnectionErrorAndTheConnectionStays) {
  // Five malformed messages, then two starts without a query, a stop for an unknown id, and
  // finally a valid init and start.
  const auto events = raw(json::array{
      send("not json"),
      send(R"({"type":"subscribe","id":"1","payload":{"query":"q"}})"),
      send(R"({"id":"1"})"),
      send(R"({"type":"start","payload":{"query":"q"}})"),
      send(R"({"type":"stop"})"),
      send(R"({"type":"start","id":"7"})"),
      send(R"({"type":"start","id":"8","payload":{"variables":{}}})"),
      send(R"({"type":"stop","id":"unknown"})"),
      send(R"({"type":"connection_init"})"),
      send(R"({"type":"start","id":"9","payload":{"query":"q"}})"),
      wait_ms(200),
  });
  const auto messages = received(events);
  // 5 connection errors + 2 per-id errors + ack, ka, data and complete give at least 11 messages.
  ASSERT_GE(messages.size(), 11u) << json::serialize(json::value_from(messages));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(type_of(messages[i]), "connection_error");
    EXPECT_TRUE(messages[i].at("payload").as_object().at("message").is_string());
  }
  EXPECT_EQ(json::serialize(messages[0]), R"({"type":"connection_error","payload":{"message":"Message is not valid JSON"}})");
  EXPECT_EQ(messages[1].at("payload").at("message"), "Unknown message type: subscribe");
  // A start without a GraphQL request is refused for its id.
  EXPECT_EQ(type_of(messages[5]), "error");
  EXPECT_EQ(messages[5].at("id"), "7");
  EXPECT_EQ(type_of(messages[6]), "error");
  EXPECT_EQ(messages[6].at("id"), "8");
  // A stop of nothing is ignored; the connection still works.
  EXPECT_EQ(types({messages.begin() + 7, messages.begin() + 11}),
            (std::vector<std::string>{"connection_ack", "ka", "data", "complete"}));
  // None of these malformed messages is logged.
  EXPECT_EQ(server_.log().lines().size(), 0u);
}

TEST_F(GraphqlWsTest, ConnectionTerminateClosesNormallyAndStopsOperations) {
  // Two endless tick streams (count -1, every 5 ms) must both be released by connection_terminate,
  // followed by a normal close.
  const auto events = raw(json::array{
      send(R"({"type":"connection_init"})"),
      send(R"({"type":"start","id":"1","payload":{"query":"ticks","variables":{"count":-1,"interval_ms":5}}})"),
      send(R"({"type":"start","id":"2","payload":{"query":"ticks","variables":{"count":-1,"interval_ms":5}}})"),
      wait_ms(100),
      send(R"({"type":"connection_terminate"})"),
      wait_ms(300),
  });
  EXPECT_EQ(events.back().at("closed"), 1000);
  EXPECT_TRUE(streams_dropped());
  EXPECT_EQ(server_.log().lines().size(), 0u);
}

TEST_F(GraphqlWsTest, RestartedOperationIdReplacesTheRunningOne) {
  // A second start under id 1 must stop the endless ticks; its own data and complete come last.
  const auto events = raw(json::array{
      send(R"({"type":"start","id":"1","payload":{"query":"ticks","variables":{"count":-1,"interval_ms":5}}})"),
      wait_ms(50),
      send(R"({"type":"start","id":"1","payload":{"query":"one more"}})"),
      wait_ms(100),
  });
  const auto messages = received(events);
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(type_of(messages.back()), "complete");
  EXPECT_EQ(messages[messages.size() - 2].at("payload").at("data").at("query"), "one more");
  EXPECT_TRUE(streams_dropped());
}

struct UpgradeCase {
  const char* name;
  const char* offered;  // Sec-WebSocket-Protocol line, or null for none
};

// Whatever subprotocol the client offers, or none, the 101 reply names graphql-ws.
TEST_F(GraphqlWsTest, EveryUpgradeReplyNamesGraphqlWs) {
  const std::vector<UpgradeCase> cases = {
      {"nothing offered", nullptr},
      {"graphql-ws offered", "graphql-ws"},
      {"other protocols offered", "graphql-transport-ws, chat"},
  };
  for (const UpgradeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string request =
        "GET /subscriptions HTTP/1.1\r\nHost: t\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
        "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n";
    if (c.offered != nullptr) request += std::string("Sec-WebSocket-Protocol: ") + c.offered + "\r\n";
    request += "\r\n";
    // The fixed key yields a fixed accept value, so the reply can be matched byte for byte.
    const std::string reply = raw_exchange(server_.port(), request, std::chrono::milliseconds(300));
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 101")) << reply;
    EXPECT_NE(reply.find("Sec-WebSocket-Protocol: graphql-ws\r\n"), std::string::npos) << reply;
    EXPECT_NE(reply.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"), std::string::npos) << reply;
  }
}

}  // namespace
}  // namespace tovrin::test
