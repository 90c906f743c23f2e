// HTTP/2 with prior knowledge (h2c), driven by curl.
#include "server/server/playground.hpp"
#include "support/subprocess.hpp"
#include "support/test_server.hpp"

#include <gtest/gtest.h>

namespace tovrin::test {
namespace {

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
  EXPECT_NE(done.out.find("access-control-allow-origin: http://app.test"), std::string::npos);
  EXPECT_NE(done.out.find(R"({"data":{"query":"q","operationName":null,"variables":{"a":1}}})"), std::string::npos)
      << done.out;
}

TEST_F(Http2Test, RejectsWithTheSameAnswersAsHttp1) {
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
  const std::string big = R"({"query":")" + std::string(10000, 'a') + R"("})";
  const Finished done = run_command(
      {"curl", "-s", "--http2-prior-knowledge", "-w", "\\n%{response_code}", "-d", big, url("/graphql")});
  EXPECT_EQ(done.out, "Request body is too large\n413");
}

}  // namespace
}  // namespace tovrin::test
