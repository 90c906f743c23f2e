// The routes, their order and the rejection answers, over real connections.
#include "server/server/playground.hpp"
#include "support/http_client.hpp"
#include "support/test_server.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace tovrin::test {
namespace {

namespace json = boost::json;

// A full websocket upgrade request whose key the server accepts; each rejection case below starts
// from this set and drops or replaces exactly one header, so the answer names that header's fault
// alone.
const Headers kUpgrade = {{"Connection", "Upgrade"},
                          {"Upgrade", "websocket"},
                          {"Sec-WebSocket-Version", "13"},
                          {"Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ=="}};

// Copies kUpgrade without every header whose name equals `name` exactly; the match is
// case-sensitive, so a name spelled differently from kUpgrade drops nothing and the upgrade stays
// valid.
Headers upgrade_without(std::string_view name) {
  Headers out;
  for (const auto& h : kUpgrade) {
    if (h.first != name) out.push_back(h);
  }
  return out;
}

// Replaces one header by dropping it and appending the new value last, so the order changes:
// upgrade_with("Upgrade", "h2c") gives Connection, Sec-WebSocket-Version, Sec-WebSocket-Key, then
// Upgrade: h2c.
Headers upgrade_with(std::string_view name, std::string value) {
  Headers out = upgrade_without(name);
  out.emplace_back(name, std::move(value));
  return out;
}

// One request and the answer expected for it; `name` goes to SCOPED_TRACE so a failing expectation
// says which case it came from.
struct RouteCase {
  const char* name;
  const char* method;
  const char* target;
  Headers headers;
  std::string body;
  int status;
  std::string expected_body;  // compared whole unless `contains`
  // Cases that leave this out compare the body whole, so an empty expected_body demands an empty
  // body, as for the 404 cases.
  bool contains = false;
};

// Each TEST_F gets its own TestServer, built before the test body runs and destroyed after it, so
// no state carries between tests.
class RoutesTest : public ::testing::Test {
 protected:
  TestServer server_;
};

// The table also pins the routing order: "/graphql/x/y?z=1" and "/playground/x?y" still reach
// their routes, any method reaches the playground, and an OPTIONS preflight to /playground is
// answered with the page rather than by the cross-origin layer.
TEST_F(RoutesTest, AnswersEveryRouteAndRejection) {
  const std::string query = R"({"query":"{ a }"})";
  const std::vector<RouteCase> cases = {
      {"graphql", "POST", "/graphql", {}, query, 200, R"("query":"{ a }")", true},
      {"graphql with further segments and a query string", "POST", "/graphql/x/y?z=1", {}, query, 200,
       R"("query":"{ a }")", true},
      {"POST elsewhere", "POST", "/nothing", {}, query, 404, ""},
      {"POST to the root", "POST", "/", {}, query, 404, ""},
      {"GET on graphql", "GET", "/graphql", {}, "", 405, "HTTP method not allowed"},
      {"GET elsewhere", "GET", "/nothing", {}, "", 405, "HTTP method not allowed"},
      {"OPTIONS without origin is no preflight", "OPTIONS", "/graphql", {}, "", 405, "HTTP method not allowed"},
      {"PUT to subscriptions", "PUT", "/subscriptions", {}, "", 405, "HTTP method not allowed"},
      {"POST to subscriptions", "POST", "/subscriptions", {}, query, 405, "HTTP method not allowed"},
      {"GET subscriptions without upgrade", "GET", "/subscriptions", {}, "", 400,
       "Connection header did not include 'upgrade'"},
      {"upgrade without Upgrade header", "GET", "/subscriptions/x", upgrade_without("Upgrade"), "", 400,
       "Upgrade header did not include 'websocket'"},
      {"upgrade to another protocol", "GET", "/subscriptions", upgrade_with("Upgrade", "h2c"), "", 400,
       "Upgrade header did not include 'websocket'"},
      {"upgrade without version", "GET", "/subscriptions", upgrade_without("Sec-WebSocket-Version"), "", 400,
       "Missing request header \"sec-websocket-version\""},
      {"upgrade with version 8", "GET", "/subscriptions", upgrade_with("Sec-WebSocket-Version", "8"), "", 400,
       "Invalid request header \"sec-websocket-version\""},
      {"upgrade without key", "GET", "/subscriptions", upgrade_without("Sec-WebSocket-Key"), "", 400,
       "Missing request header \"sec-websocket-key\""},
      {"upgrade with a short key", "GET", "/subscriptions", upgrade_with("Sec-WebSocket-Key", "c2hvcnQ="), "", 400,
       "Invalid request header \"sec-websocket-key\""},
      {"playground", "GET", "/playground", {}, "", 200, "<title>GraphQL Playground</title>", true},
      {"playground, any method and further segments", "DELETE", "/playground/x?y", {}, "", 200,
       "<title>GraphQL Playground</title>", true},
      {"playground before the cross-origin layer", "OPTIONS", "/playground",
       {{"Origin", "http://a.test"}, {"Access-Control-Request-Method", "GET"}}, "", 200,
       "<title>GraphQL Playground</title>", true},
      {"body that is not JSON", "POST", "/graphql", {}, "{nope", 400,
       "Invalid GraphQL request: the body is not valid JSON"},
      {"body without query", "POST", "/graphql", {}, R"({"q":"{ a }"})", 400,
       "Invalid GraphQL request: a GraphQL request needs a string field \"query\""},
      {"query that is no string", "POST", "/graphql", {}, R"({"query":1})", 400,
       "Invalid GraphQL request: a GraphQL request needs a string field \"query\""},
      {"variables that are no object", "POST", "/graphql", {}, R"({"query":"x","variables":[1]})", 400,
       "Invalid GraphQL request: \"variables\" must be an object or null"},
      {"operation name that is no string", "POST", "/graphql", {}, R"({"query":"x","operationName":3})", 400,
       "Invalid GraphQL request: \"operationName\" must be a string or null"},
      {"scalar body", "POST", "/graphql", {}, "42", 400,
       "Invalid GraphQL request: expected a GraphQL request object or an array of them"},
      {"empty batch", "POST", "/graphql", {}, "[]", 400, "Invalid GraphQL request: a batch needs at least one request"},
      {"batch with a bad member", "POST", "/graphql", {}, R"([{"query":"x"},{}])", 400,
       "Invalid GraphQL request: a GraphQL request needs a string field \"query\""},
      {"refused before execution", "POST", "/graphql", {}, R"({"query":"refuse"})", 400,
       R"({"errors":[{"message":"refused"}]})"},
      {"result that cannot be encoded", "POST", "/graphql", {}, R"({"query":"unencodable"})", 500, "encoding", true},
  };
  // EXPECT rather than ASSERT, so one failing case does not hide the ones after it.
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpAnswer answer = http_request(server_.port(), c.method, c.target, c.headers, c.body);
    EXPECT_EQ(answer.status, c.status);
    if (c.contains) {
      // A substring match; the whole body is streamed into the failure message to show what came
      // back instead.
      EXPECT_NE(answer.body.find(c.expected_body), std::string::npos) << answer.body;
    } else {
      EXPECT_EQ(answer.body, c.expected_body);
    }
  }
}

// The echo shows what the server handed the service: operationName and variables are kept, and a
// null variables arrives as an empty object while a null operationName stays null.
TEST_F(RoutesTest, GraphqlAnswersJsonAndPassesTheRequestOn) {
  const HttpAnswer answer = http_request(server_.port(), "POST", "/graphql", {{"Content-Type", "application/json"}},
                                         R"({"query":"q","operationName":"Op","variables":{"id":"x"},"extensions":{}})");
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.header("Content-Type"), "application/json");
  // Parsed values are compared so key order and whitespace in the serialized body do not matter.
  EXPECT_EQ(json::parse(answer.body),
            json::parse(R"({"data":{"query":"q","operationName":"Op","variables":{"id":"x"}}})"));

  const HttpAnswer nulls =
      http_request(server_.port(), "POST", "/graphql", {}, R"({"query":"q","operationName":null,"variables":null})");
  EXPECT_EQ(json::parse(nulls.body), json::parse(R"({"data":{"query":"q","operationName":null,"variables":{}}})"));
}

// The answer array keeps the request order; one refused member turns the whole reply into a 400
// that still carries a result for every member, two here.
TEST_F(RoutesTest, BatchIsAnsweredInOrderAndRefusedWhole) {
  const HttpAnswer answer =
      http_request(server_.port(), "POST", "/graphql", {}, R"([{"query":"one"},{"query":"two","variables":{"n":2}}])");
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(json::parse(answer.body), json::parse(R"([
      {"data":{"query":"one","operationName":null,"variables":{}}},
      {"data":{"query":"two","operationName":null,"variables":{"n":2}}}])"));

  const HttpAnswer refused =
      http_request(server_.port(), "POST", "/graphql", {}, R"([{"query":"one"},{"query":"refuse"}])");
  EXPECT_EQ(refused.status, 400);
  // ASSERT first, because as_array on a value that is no array throws instead of failing the
  // expectation.
  ASSERT_TRUE(json::parse(refused.body).is_array());
  EXPECT_EQ(json::parse(refused.body).as_array().size(), 2u);
}

// The page is served byte for byte as playground::page() and names both endpoints, so the browser
// page talks to the routes tested above.
TEST_F(RoutesTest, PlaygroundPageHasItsTypeAndEndpoints) {
  const HttpAnswer answer = http_request(server_.port(), "GET", "/playground");
  EXPECT_EQ(answer.header("Content-Type"), "text/html;charset=utf-8");
  EXPECT_EQ(answer.body, server::playground::page());
  EXPECT_NE(answer.body.find("endpoint: '/graphql'"), std::string::npos);
  EXPECT_NE(answer.body.find("subscriptionEndpoint: '/subscriptions'"), std::string::npos);
}

// Each case is sent as OPTIONS with an Origin header added by the loop, which makes it a
// preflight.
struct PreflightCase {
  const char* name;
  const char* target;
  Headers headers;
  int status;
  std::string body;
};

// Only POST is granted and content-type is the only request header allowed; the method match is
// case-sensitive ("post" is refused), a repeated header is tolerated, and the target does not
// matter, since "/anything" gets 200 here while a plain request there would not.
TEST_F(RoutesTest, CrossOriginPreflight) {
  const std::vector<PreflightCase> cases = {
      {"POST with content-type", "/anything",
       {{"Access-Control-Request-Method", "POST"}, {"Access-Control-Request-Headers", "Content-Type"}}, 200, ""},
      {"POST without headers, on subscriptions", "/subscriptions", {{"Access-Control-Request-Method", "POST"}}, 200,
       ""},
      {"the same header twice", "/graphql",
       {{"Access-Control-Request-Method", "POST"}, {"Access-Control-Request-Headers", "content-type, CONTENT-TYPE"}},
       200, ""},
      {"authorization header", "/anything",
       {{"Access-Control-Request-Method", "POST"}, {"Access-Control-Request-Headers", "content-type,authorization"}},
       403, "CORS request forbidden: header not allowed"},
      {"GET", "/graphql", {{"Access-Control-Request-Method", "GET"}}, 403,
       "CORS request forbidden: request-method not allowed"},
      {"no method asked for", "/graphql", {}, 403, "CORS request forbidden: request-method not allowed"},
      {"lower-case post", "/graphql", {{"Access-Control-Request-Method", "post"}}, 403,
       "CORS request forbidden: request-method not allowed"},
  };
  for (const PreflightCase& c : cases) {
    SCOPED_TRACE(c.name);
    Headers headers = c.headers;
    // Without Origin an OPTIONS request is no preflight and gets 405, as the route table shows.
    headers.emplace_back("Origin", "http://app.test:3000");
    const HttpAnswer answer = http_request(server_.port(), "OPTIONS", c.target, headers);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.body, c.body);
    if (c.status == 200) {
      EXPECT_EQ(answer.header("Access-Control-Allow-Origin"), "http://app.test:3000");
      EXPECT_EQ(answer.header("Access-Control-Allow-Methods"), "POST");
      EXPECT_EQ(answer.header("Access-Control-Allow-Headers"), "content-type");
      // An empty string here means the answer carries no credentials or max-age grant.
      EXPECT_EQ(answer.header("Access-Control-Allow-Credentials"), "");
      EXPECT_EQ(answer.header("Access-Control-Max-Age"), "");
    }
  }
}

// The allowed origin is the request's own Origin echoed back; a request without Origin gets no
// allow-origin header at all.
TEST_F(RoutesTest, CrossOriginRequestEchoesTheOrigin) {
  const HttpAnswer answer =
      http_request(server_.port(), "POST", "/graphql", {{"Origin", "http://app.test"}}, R"({"query":"q"})");
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.header("Access-Control-Allow-Origin"), "http://app.test");
  const HttpAnswer same_origin = http_request(server_.port(), "POST", "/graphql", {}, R"({"query":"q"})");
  EXPECT_EQ(same_origin.header("Access-Control-Allow-Origin"), "");
}

// One HttpClient connection carries every request, so each rejection must leave the connection
// readable in step for the next answer.
TEST_F(RoutesTest, ConnectionStaysOpenAcrossRequestsAndRejections) {
  HttpClient client(server_.port());
  EXPECT_EQ(client.request("POST", "/graphql", {}, R"({"query":"q"})").status, 200);
  EXPECT_EQ(client.request("POST", "/nothing", {}, "x").status, 404);
  EXPECT_EQ(client.request("GET", "/graphql").status, 405);
  EXPECT_EQ(client.request("GET", "/playground").status, 200);
  // HEAD gets the length without the body, and the next answer is still in step.
  const HttpAnswer head = client.request("HEAD", "/playground");
  // Content-Length on HEAD equals the full page size; a body sent anyway would be read as the
  // start of the next answer and break the 400 check after it.
  EXPECT_EQ(head.header("Content-Length"), std::to_string(server::playground::page().size()));
  EXPECT_EQ(client.request("POST", "/graphql", {}, "{nope").status, 400);
  EXPECT_EQ(client.request("POST", "/graphql", {}, R"({"query":"q"})").status, 200);

  // A request asking for close is still answered in full before the server closes the connection.
  EXPECT_EQ(client.request("POST", "/graphql", {{"Connection", "close"}}, R"({"query":"q"})").status, 200);
  EXPECT_TRUE(client.closed_by_server());
}

// The same routes with the body limit lowered to 4096 bytes, so oversize bodies stay small enough
// to send quickly.
class BodyLimitTest : public ::testing::Test {
 protected:
  // Static so it can be called from server_'s default member initializer.
  static server::ServeOptions small_limit() {
    server::ServeOptions options;
    options.body_limit = 4096;
    return options;
  }
  // Built from small_limit() before each test body runs.
  TestServer server_{small_limit()};
};

TEST_F(BodyLimitTest, BodyOverTheLimitGets413) {
  // {"query":"<padding>"} of exactly the limit is read; one byte more is not.
  const auto body_of = [](std::size_t size) { return R"({"query":")" + std::string(size - 12, 'a') + R"("})"; };
  ASSERT_EQ(body_of(4096).size(), 4096u);
  EXPECT_EQ(http_request(server_.port(), "POST", "/graphql", {}, body_of(4096)).status, 200);

  // "declared": the Content-Length already exceeds the limit by one byte, so the server can refuse
  // before reading the body.
  const HttpAnswer declared = http_request(server_.port(), "POST", "/graphql", {}, body_of(4097));
  EXPECT_EQ(declared.status, 413);
  EXPECT_EQ(declared.body, "Request body is too large");

  // With Expect: 100-continue and a 100000-byte length, the answer is still a final 413.
  const HttpAnswer expecting =
      http_request(server_.port(), "POST", "/graphql", {{"Expect", "100-continue"}}, body_of(100000));
  EXPECT_EQ(expecting.status, 413);

  // A chunked body has no length up front: it is cut off once it passes the limit.
  const std::string chunk(3000, 'x');
  // Built by hand because the chunked encoding must reach the server as written; each "bb8" is the
  // hex size of a 3000-byte chunk.
  std::string chunked = "POST /graphql HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Three chunks give 9000 bytes; the running total passes 4096 during the second chunk.
  for (int i = 0; i < 3; ++i) chunked += "bb8\r\n" + chunk + "\r\n";
  // The zero-size chunk ends the body.
  chunked += "0\r\n\r\n";
  const std::string raw = raw_exchange(server_.port(), chunked);
  // Only the status line is checked; what follows it after the body is cut off is not pinned down.
  EXPECT_TRUE(raw.starts_with("HTTP/1.1 413")) << raw.substr(0, 100);
}

// Sent by hand so the client can wait for the interim 100 Continue and write the body only after
// it, as a real client does.
TEST_F(BodyLimitTest, ExpectContinueWithinTheLimitIsServed) {
  const std::string body = R"({"query":"q"})";
  // Connection: close makes the server close after the final answer, which ends the read loop
  // below.
  const std::string request = "POST /graphql HTTP/1.1\r\nHost: t\r\nExpect: 100-continue\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  // The client waits for the interim answer before it sends the body.
  boost::asio::io_context io;
  boost::beast::tcp_stream stream(io);
  stream.connect({boost::asio::ip::address_v4::loopback(), server_.port()});
  stream.expires_after(std::chrono::seconds(5));
  boost::asio::write(stream, boost::asio::buffer(request));
  std::array<char, 64> interim{};
  // One read is enough for the 25-byte interim line, which the server writes before it reads the
  // body, so nothing else can have arrived yet.
  const std::size_t n = stream.read_some(boost::asio::buffer(interim));
  EXPECT_EQ(std::string_view(interim.data(), n), "HTTP/1.1 100 Continue\r\n\r\n");
  boost::asio::write(stream, boost::asio::buffer(body));
  // Reads until an error, normally end of stream after the server closes, so `rest` holds the
  // whole final answer.
  std::string rest;
  std::array<char, 4096> chunk{};
  boost::system::error_code ec;
  while (!ec) rest.append(chunk.data(), stream.read_some(boost::asio::buffer(chunk), ec));
  EXPECT_TRUE(rest.starts_with("HTTP/1.1 200")) << rest;
}

}  // namespace
}  // namespace tovrin::test
