/*
 * Serves embedded assets over HTTP on localhost from a thread of its own. The constructor resolves
 * localhost, opens an acceptor for each resolved address and spawns an accept loop for each on the
 * private io_context. serve answers the requests of one connection in order until an error, an
 * idle timeout or a response without keep-alive. The destructor stops the context and joins the
 * thread.
 */
#include "ui/assets/asset_server.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include <spdlog/spdlog.h>

#include <string>
#include <utility>

namespace tovrin::ui {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

namespace {

http::response<http::string_body> answer(AssetTable table, const http::request<http::empty_body>& request) {
  http::response<http::string_body> response;
  response.version(request.version());
  response.keep_alive(request.keep_alive());
  // Only the path is looked up; the query and fragment are dropped.
  const std::string_view target(request.target().data(), request.target().size());
  const std::string_view path = target.substr(0, target.find_first_of("?#"));
  const Asset* asset = find_asset(table, path);
  // The result starts as a failure, so a missing asset shares the 404 branch with one that fails
  // to decompress.
  Result<std::string, Report<AssetError>> body = fail(Report<AssetError>(AssetError::Corrupt));
  if (asset != nullptr) body = decompress(*asset);
  if (!body) {
    response.result(http::status::not_found);
    response.set(http::field::content_type, "text/plain");
    response.body() = "not found";
  } else {
    response.result(http::status::ok);
    response.set(http::field::content_type, content_type_for(asset->path));
    // HEAD gets the status and content type of the asset, with an empty body.
    if (request.method() != http::verb::head) response.body() = std::move(body).value();
  }
  response.prepare_payload();
  return response;
}

asio::awaitable<void> serve(beast::tcp_stream stream, AssetTable table) {
  beast::flat_buffer buffer;
  for (;;) {
    // The timer is reset before each read and each write, so a connection idle or stalled for
    // kAssetIdleTimeout fails its operation and leaves the loop.
    stream.expires_after(kAssetIdleTimeout);
    // The request is made anew on each pass, while the buffer persists because it may already hold
    // bytes of the next request.
    http::request<http::empty_body> request;
    auto [read_ec, read] = co_await http::async_read(stream, buffer, request, asio::as_tuple(asio::use_awaitable));
    if (read_ec) break;
    auto response = answer(table, request);
    stream.expires_after(kAssetIdleTimeout);
    auto [write_ec, written] = co_await http::async_write(stream, response, asio::as_tuple(asio::use_awaitable));
    if (write_ec || !response.keep_alive()) break;
  }
  beast::error_code ignored;
  // Shutdown errors are ignored; the socket closes when the stream is destroyed at the end of the
  // coroutine.
  stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
}

asio::awaitable<void> accept(tcp::acceptor acceptor, AssetTable table) {
  for (;;) {
    auto [ec, socket] = co_await acceptor.async_accept(asio::as_tuple(asio::use_awaitable));
    if (ec) {
      // Any other error is skipped, and accepting resumes at once without a pause.
      if (ec == asio::error::operation_aborted || !acceptor.is_open()) co_return;
      continue;  // a connection that failed before it was accepted
    }
    asio::co_spawn(acceptor.get_executor(), serve(beast::tcp_stream(std::move(socket)), table), asio::detached);
  }
}

}  // namespace

AssetServer::AssetServer(AssetTable table, std::uint16_t port) {
  tcp::resolver resolver(context_);
  boost::system::error_code ec;
  // numeric_service makes the port text be taken as a number, not looked up as a service name.
  // localhost may resolve to several addresses, each getting a listener.
  const auto addresses = resolver.resolve("localhost", std::to_string(port), tcp::resolver::numeric_service, ec);
  if (ec) spdlog::error("asset server: cannot resolve localhost: {}", ec.message());
  for (const auto& entry : addresses) {
    tcp::acceptor acceptor(context_);
    const auto endpoint = entry.endpoint();
    acceptor.open(endpoint.protocol(), ec);
    // v6_only keeps the IPv6 acceptor from also claiming the IPv4 port, so an IPv4 acceptor for
    // the same port can still bind.
    if (!ec && endpoint.protocol() == tcp::v6()) acceptor.set_option(asio::ip::v6_only(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
      spdlog::error("asset server: cannot listen on {}: {}", endpoint.address().to_string(), ec.message());
      continue;
    }
    ++listening_;
    asio::co_spawn(context_, accept(std::move(acceptor), table), asio::detached);
  }
  // With no listener, no thread is started, and the destructor's join is skipped.
  if (listening_ == 0) return;
  // The thread runs only work of context_, a member, and the destructor stops and joins it before
  // the members are destroyed.
  thread_ = std::thread([this] { context_.run(); });
}

AssetServer::~AssetServer() {
  context_.stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace tovrin::ui
