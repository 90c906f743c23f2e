// HTTP/2 with prior knowledge (h2c), driven by curl.
#include "server/server/limits.hpp"
#include "server/server/playground.hpp"
#include "support/h2_client.hpp"
#include "support/sanitizers.hpp"
#include "support/subprocess.hpp"
#include "support/test_server.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace tovrin::test {
namespace {

// Without HTTP2 in curl's feature list, every Http2Test is skipped.
bool curl_speaks_http2() {
  const Finished version = run_command({"curl", "--version"});
  return version.exit_code == 0 && version.out.find("HTTP2") != std::string::npos;
}

class Http2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!curl_speaks_http2()) GTEST_SKIP() << "curl without HTTP/2";
  }
  static server::ServeOptions small_limit() {
    server::ServeOptions options;
    // A 4096-byte body limit lets the 10 000-byte query trigger 413.
    options.body_limit = 4096;
    return options;
  }
  std::string url(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(server_.port()) + std::string(path); }

  TestServer server_{small_limit()};
};

TEST_F(Http2Test, ServesTheRoutesOverOneMultiplexedConnection) {
  // Three transfers in parallel on one connection; curl prints one line per transfer.
  const Finished done = run_command({"curl", "-s", "--http2-prior-knowledge", "--parallel", "--parallel-immediate",
                                     "-o", "/dev/null", "-w", "%{http_version} %{response_code} %{url_effective}\\n",
                                     "-H", "Content-Type: application/json", "-d", R"({"query":"q"})",
                                     url("/graphql/x?y"), url("/nothing"), url("/playground")});
  ASSERT_EQ(done.exit_code, 0) << done.err;
  // A path below /graphql with a query string still reaches the GraphQL route.
  EXPECT_NE(done.out.find("2 200 " + url("/graphql/x?y")), std::string::npos) << done.out;
  EXPECT_NE(done.out.find("2 404 " + url("/nothing")), std::string::npos) << done.out;
  EXPECT_NE(done.out.find("2 200 " + url("/playground")), std::string::npos) << done.out;
}

TEST_F(Http2Test, AnswersGraphqlWithJson) {
  const Finished done = run_command({"curl", "-s", "-i", "--http2-prior-knowledge", "-H", "Origin: http://app.test",
                                     "-d", R"({"query":"q","variables":{"a":1}})", url("/graphql")});
  ASSERT_EQ(done.exit_code, 0) << done.err;
  EXPECT_TRUE(done.out.starts_with("HTTP/2 200")) << done.out;
  EXPECT_NE(done.out.find("content-type: application/json"), std::string::npos);
  // The Origin header is echoed back in the CORS allow-origin header.
  EXPECT_NE(done.out.find("access-control-allow-origin: http://app.test"), std::string::npos);
  EXPECT_NE(done.out.find(R"({"data":{"query":"q","operationName":null,"variables":{"a":1}}})"), std::string::npos)
      << done.out;
}

TEST_F(Http2Test, RejectsWithTheSameAnswersAsHttp1) {
  // A bare GET to /graphql and a non-upgrade request to /subscriptions get the same bodies as over
  // HTTP/1.
  const Finished method = run_command({"curl", "-s", "--http2-prior-knowledge", url("/graphql")});
  EXPECT_EQ(method.out, "HTTP method not allowed");
  const Finished upgrade = run_command({"curl", "-s", "--http2-prior-knowledge", url("/subscriptions")});
  EXPECT_EQ(upgrade.out, "Connection header did not include 'upgrade'");
  const Finished preflight = run_command({"curl", "-s", "--http2-prior-knowledge", "-X", "OPTIONS", "-H",
                                          "Origin: http://a", "-H", "Access-Control-Request-Method: PUT", url("/x")});
  EXPECT_EQ(preflight.out, "CORS request forbidden: request-method not allowed");
}

TEST_F(Http2Test, HeadNamesTheLengthWithoutABody) {
  const Finished done = run_command(
      {"curl", "-s", "-I", "--http2-prior-knowledge", "-w", "%{size_download}", url("/playground")});
  ASSERT_EQ(done.exit_code, 0) << done.err;
  EXPECT_NE(done.out.find("content-length: " + std::to_string(server::playground::page().size())), std::string::npos)
      << done.out;
  EXPECT_TRUE(done.out.ends_with("\r\n\r\n0")) << done.out;
}

TEST_F(Http2Test, BodyOverTheLimitGets413) {
  // The body is just over 10 000 bytes, well above the 4096 limit.
  const std::string big = R"({"query":")" + std::string(10000, 'a') + R"("})";
  const Finished done = run_command(
      {"curl", "-s", "--http2-prior-knowledge", "-w", "\\n%{response_code}", "-d", big, url("/graphql")});
  // `-w` appends a newline and the status after the body text.
  EXPECT_EQ(done.out, "Request body is too large\n413");
}

// The raw client needs no curl.
class Http2LimitsTest : public ::testing::Test {
 protected:
  static server::ServeOptions small_limits() {
    using namespace std::chrono_literals;
    server::ServeOptions options;
    options.body_limit = 4096;
    // Each stream may buffer 4096 bytes, and the whole connection 16 KiB; idle heads and bodies
    // time out after 200 ms.
    options.http2_buffered_body_limit = 16 * 1024;
    options.head_timeout = options.body_timeout = 200ms;
    return options;
  }
  static long peak_rss_kib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the process's peak resident size in KiB on Linux, so it can only grow.
    return usage.ru_maxrss;
  }

  TestServer server_{small_limits()};
};

TEST_F(Http2LimitsTest, AHeaderBlockThatExpandsThroughHpackIsRefusedWithinTheListLimit) {
  using namespace std::chrono_literals;
  H2Client client(server_.port());
  // The loop waits until the setting differs from 0xffffffff, taken here to mean the server's
  // settings have arrived.
  ASSERT_TRUE(client.run_until([&] { return client.remote_setting(NGHTTP2_SETTINGS_MAX_HEADER_LIST_SIZE) != 0xffffffffu; }, 5s));
  EXPECT_EQ(client.remote_setting(NGHTTP2_SETTINGS_MAX_HEADER_LIST_SIZE), server::kHttp2MaxHeaderListSize);
  EXPECT_EQ(client.remote_setting(NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS), server::kHttp2MaxConcurrentStreams);

  // One 3000-byte field, indexed once and then referred to 20 000 times: about 20 KB
  // on the wire, 60 MB once decoded.
  const std::string value(3000, 'x');
  // 20 000 × 3000 bytes is 60 MB once decoded.
  const std::vector<H2Client::Header> bloated(20000, {"x-filler", value});
  const long before = peak_rss_kib();
  const std::int32_t id = client.post(bloated, 0, true);
  ASSERT_TRUE(client.run_until([&] { return client.closed.contains(id); }, 10s));
  // The stream is closed with a non-zero error code and never receives a status.
  EXPECT_FALSE(client.status.contains(id));  // reset, never answered
  EXPECT_NE(client.closed[id], NGHTTP2_NO_ERROR);
  // The address sanitizer keeps freed blocks in quarantine, so its RSS says nothing here.
  if (!kSanitized) {
    // Growth below 30 MiB, half the decoded size, shows the header list was never built in full.
    EXPECT_LT(peak_rss_kib() - before, 30 * 1024);
  }

  // The connection goes on serving.
  const std::int32_t next = client.post({{"content-type", "application/json"}}, 0, true);
  ASSERT_TRUE(client.run_until([&] { return client.closed.contains(next); }, 5s));
  EXPECT_EQ(client.status[next], "400");
}

TEST_F(Http2LimitsTest, StreamsHoardingBodiesAreRefusedPastTheConnectionShareAndTimeOut) {
  using namespace std::chrono_literals;
  H2Client client(server_.port());
  // Ten streams of 4000 bytes each that never end: four fit in the connection's 16 KiB.
  std::vector<std::int32_t> ids;
  // 4 × 4000 = 16 000 bytes fits in 16 384; a fifth stream would exceed the connection's share.
  for (int i = 0; i < 10; ++i) ids.push_back(client.post({}, 4000, false));
  ASSERT_TRUE(client.run_until([&] { return client.closed.size() == ids.size(); }, 10s))
      << client.closed.size() << " of " << ids.size() << " streams ended";
  int refused = 0;
  int timed_out = 0;
  for (const std::int32_t id : ids) {
    if (client.closed[id] == NGHTTP2_REFUSED_STREAM) ++refused;
    if (client.closed[id] == NGHTTP2_CANCEL) ++timed_out;
  }
  // Six streams are refused at once; the four admitted ones are cancelled when the 200 ms body
  // timeout expires.
  EXPECT_EQ(refused, 6);
  EXPECT_EQ(timed_out, 4);
  // Only streams are reset; the connection itself stays up.
  EXPECT_FALSE(client.connection_ended);
}

}  // namespace
}  // namespace tovrin::test
