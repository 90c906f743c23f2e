/*
 * Starts an AssetServer on a free port over a small table of compressed files and checks over HTTP
 * that each request gets the decompressed file with a type taken from its name. A second test
 * holds the port first and expects the server to be built anyway, with listening() at zero, and
 * not to throw out of the test.
 */
#include "ui/assets/asset_server.hpp"

#include "asset_fixture.hpp"
#include "support/http_client.hpp"
#include "support/subprocess.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

namespace tovrin::ui {
namespace {

// Built once on first use and shared by the tests in this file, which only read it.
const test::AssetFixture& front_end() {
  static const test::AssetFixture fixture({{"/index.html", "<!doctype html><title>Tovrin One</title>"},
                                           {"/assets/index.c1211b65.js", "console.log(1)"},
                                           {"/favicon.svg", "<svg/>"}});
  return fixture;
}

TEST(AssetServer, ServesTheDecompressedAssetWithItsType) {
  const std::uint16_t port = test::free_port();
  AssetServer server(front_end().table(), port);
  ASSERT_GT(server.listening(), 0);
  test::HttpClient client(port);
  struct Case {
    std::string_view target;
    std::string_view body;
    std::string_view type;
  };
  // The route with a query string still gets the index page, since a path outside the table falls
  // back to index.
  for (const auto& [target, body, type] : {
           Case{"/", "<!doctype html><title>Tovrin One</title>", "text/html"},
           Case{"/scales/add?x=1", "<!doctype html><title>Tovrin One</title>", "text/html"},
           Case{"/assets/index.c1211b65.js", "console.log(1)", "text/javascript"},
           Case{"/favicon.svg", "<svg/>", "image/svg+xml"},
       }) {
    const auto answer = client.request("GET", target);  // one kept-alive connection for all
    EXPECT_EQ(answer.status, 200) << target;
    EXPECT_EQ(answer.body, body) << target;
    EXPECT_EQ(answer.header("Content-Type"), type) << target;
  }
}

TEST(AssetServer, APortItCannotListenOnStopsOnlyTheServer) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor taken(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  const std::uint16_t port = taken.local_endpoint().port();
  boost::asio::ip::tcp::acceptor taken6(io);
  boost::system::error_code ec;
  // IPv6 may be unavailable, so each step runs only if the one before it succeeded; the port ends
  // up held on the IPv4 loopback address and, where possible, on the IPv6 one too.
  taken6.open(boost::asio::ip::tcp::v6(), ec);
  if (!ec) taken6.set_option(boost::asio::ip::v6_only(true), ec);
  if (!ec) taken6.bind({boost::asio::ip::make_address("::1"), port}, ec);
  if (!ec) taken6.listen(16, ec);
  AssetServer server(front_end().table(), port);
  EXPECT_EQ(server.listening(), 0);
}

}  // namespace
}  // namespace tovrin::ui
