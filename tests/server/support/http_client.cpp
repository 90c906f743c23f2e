/*
 * Implements the blocking HTTP/1.1 test clients over Boost.Beast, always on the loopback address.
 * HttpClient keeps one io_context, one TCP stream and one read buffer, so successive `request`
 * calls share the connection and any bytes read past one response. `http_request` sends one
 * request on a fresh client. `raw_exchange` writes bytes as they are, then gathers whatever comes
 * back until the peer ends the stream or the time limit passes.
 */
#include "support/http_client.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <array>
#include <functional>

namespace tovrin::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

// An absent header and a header whose value is empty both give an empty string; of repeated fields
// only the first found is returned.
std::string HttpAnswer::header(std::string_view name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : std::string(it->value());
}

HttpClient::HttpClient(std::uint16_t port) : stream_(io_) {
  stream_.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
}

HttpAnswer HttpClient::request(std::string_view method, std::string_view target, const Headers& headers,
                               std::string body) {
  http::request<http::string_body> req;
  req.method_string(method);
  req.target(target);
  req.version(11);
  req.set(http::field::host, "127.0.0.1");
  for (const auto& [name, value] : headers) req.insert(name, value);
  req.body() = std::move(body);
  // Sets the body's length fields, so a POST with an empty body still announces a length of zero
  // and the server does not wait for a body.
  if (!req.body().empty() || method == "POST") req.prepare_payload();
  // This one deadline covers both the write and the read below; when it expires the pending
  // operation fails and the throwing Beast calls raise an exception.
  stream_.expires_after(std::chrono::seconds(10));
  http::write(stream_, req);
  http::response_parser<http::string_body> parser;
  // A response body larger than 64 MiB makes the read fail.
  parser.body_limit(64 * 1024 * 1024);
  // A HEAD answer announces a length but carries no body, so the parser must not wait for those
  // bytes.
  if (method == "HEAD") parser.skip(true);
  // `buffer_` is a member, so bytes that arrive beyond this response stay for the next request on
  // the same connection.
  http::read(stream_, buffer_, parser);
  auto res = parser.release();
  HttpAnswer answer;
  answer.status = res.result_int();
  answer.body = res.body();
  for (const auto& field : res) answer.headers.insert(field.name_string(), field.value());
  return answer;
}

bool HttpClient::closed_by_server() {
  // Only end of stream counts as closed; a byte arriving (it is consumed), a reset or the 5-second
  // timeout all give false.
  stream_.expires_after(std::chrono::seconds(5));
  std::array<char, 1> byte{};
  boost::system::error_code ec;
  stream_.read_some(asio::buffer(byte), ec);
  return ec == asio::error::eof;
}

HttpAnswer http_request(std::uint16_t port, std::string_view method, std::string_view target, const Headers& headers,
                        std::string body) {
  HttpClient client(port);
  return client.request(method, target, headers, std::move(body));
}

std::string raw_exchange(std::uint16_t port, std::string_view bytes, std::chrono::milliseconds limit) {
  asio::io_context io;
  tcp::socket socket(io);
  socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
  asio::write(socket, asio::buffer(bytes));
  std::string out;
  std::array<char, 4096> chunk{};
  std::function<void()> read_more = [&] {
    // Appends before checking `ec`, since a read that ends with an error may still carry bytes;
    // re-arms itself until an error such as end of stream.
    socket.async_read_some(asio::buffer(chunk), [&](boost::system::error_code ec, std::size_t n) {
      out.append(chunk.data(), n);
      if (!ec) read_more();
    });
  };
  read_more();
  // Returns when no read is pending any more or when `limit` has passed, whichever comes first.
  io.run_for(limit);
  return out;
}

}  // namespace tovrin::test
