#include "server/server/http1.hpp"

#include "server/server/graphql_ws.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/verb.hpp>
#include <boost/beast/http/write.hpp>

#include <array>
#include <chrono>

namespace tovrin::server {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
constexpr auto kTuple = asio::as_tuple(asio::use_awaitable);

// Room for the request line and headers.
constexpr std::uint32_t kHeaderLimit = 16 * 1024;
// After a last answer to a request that was not read whole, how long the rest of it
// is read and dropped, so that closing does not reset the connection before the
// client has read the answer.
constexpr std::chrono::seconds kLingerTime{2};

// Answers, stops sending, and drains what the client still sends (bounded in time).
asio::awaitable<void> answer_and_close(beast::tcp_stream& stream, HttpResponse res) {
  res.keep_alive(false);
  stream.expires_after(kLingerTime);
  auto [ec, n] = co_await http::async_write(stream, res, kTuple);
  if (ec) co_return;
  boost::system::error_code ignored;
  stream.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  stream.expires_after(kLingerTime);
  std::array<char, 16 * 1024> sink{};
  for (;;) {
    auto [read_ec, got] = co_await stream.async_read_some(asio::buffer(sink), kTuple);
    if (read_ec) break;
  }
}

HttpResponse too_large() { return text_response(http::status::payload_too_large, "Request body is too large"); }

bool expects_continue(const http::request_parser<http::string_body>& parser) {
  const auto& header = parser.get();
  const auto expect = header.find(http::field::expect);
  return expect != header.end() && beast::iequals(expect->value(), "100-continue");
}

}  // namespace

asio::awaitable<void> serve_http1(beast::tcp_stream stream, beast::flat_buffer buffer,
                                  std::shared_ptr<const Routes> routes, const ServeOptions& options) {
  // The first head's time began with the connection.
  for (bool first = true;; first = false) {
    if (!first) stream.expires_after(options.idle_timeout);
    http::request_parser<http::string_body> parser;
    parser.header_limit(kHeaderLimit);
    parser.body_limit(options.body_limit);

    auto [header_ec, header_n] = co_await http::async_read_header(stream, buffer, parser, kTuple);
    if (header_ec == http::error::body_limit) {
      co_await answer_and_close(stream, too_large());
      co_return;
    }
    if (header_ec == http::error::header_limit) {
      co_await answer_and_close(
          stream, text_response(http::status::request_header_fields_too_large, "Request header fields are too large"));
      co_return;
    }
    if (header_ec) {
      // A closed connection, or one whose head did not come in time, ends quietly; a
      // garbled one gets a last answer.
      if (header_ec != http::error::end_of_stream && header_ec != asio::error::eof &&
          header_ec != beast::error::timeout &&
          header_ec != asio::error::connection_reset && header_ec != asio::error::operation_aborted) {
        co_await answer_and_close(stream, text_response(http::status::bad_request, "Malformed HTTP request"));
        co_return;
      }
      break;
    }
    stream.expires_after(options.body_timeout);
    if (expects_continue(parser) && !parser.is_done()) {
      http::response<http::empty_body> proceed(http::status::continue_, 11);
      auto [ec, n] = co_await http::async_write(stream, proceed, kTuple);
      if (ec) break;
    }
    auto [body_ec, body_n] = co_await http::async_read(stream, buffer, parser, kTuple);
    if (body_ec == http::error::body_limit) {
      co_await answer_and_close(stream, too_large());
      co_return;
    }
    if (body_ec) break;

    HttpRequest req = parser.release();
    const bool keep_alive = req.keep_alive();
    const bool head = req.method() == http::verb::head;
    stream.expires_never();  // answering takes what it takes
    RouteOutcome outcome = co_await routes->handle(req);
    if (std::holds_alternative<WebSocketUpgrade>(outcome)) {
      co_await serve_graphql_ws(std::move(stream), std::move(req), routes->service(), options);
      co_return;
    }
    HttpResponse& res = std::get<HttpResponse>(outcome);
    res.keep_alive(keep_alive);
    if (head) {
      // The answer to HEAD names the length of the body it leaves out.
      const std::size_t length = res.body().size();
      res.body().clear();
      res.content_length(length);
    }
    stream.expires_after(options.write_timeout);
    auto [write_ec, write_n] = co_await http::async_write(stream, res, kTuple);
    if (write_ec || !keep_alive) break;
  }
  boost::system::error_code ignored;
  stream.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
}

}  // namespace tovrin::server
