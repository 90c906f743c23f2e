// A blocking HTTP/1.1 client for the tests (it runs on the test thread).
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tovrin::test {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpAnswer {
  int status = 0;
  std::string body;
  boost::beast::http::fields headers;
  std::string header(std::string_view name) const;
};

// One connection, reused for every request (keep-alive).
class HttpClient {
 public:
  explicit HttpClient(std::uint16_t port);
  HttpAnswer request(std::string_view method, std::string_view target, const Headers& headers = {},
                     std::string body = {});
  // Whether the server has closed the connection (a read returns end of stream).
  bool closed_by_server();

 private:
  boost::asio::io_context io_;
  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
};

// A request on a connection of its own.
HttpAnswer http_request(std::uint16_t port, std::string_view method, std::string_view target,
                        const Headers& headers = {}, std::string body = {});

// Sends raw bytes and reads until the server closes or `limit` passes.
std::string raw_exchange(std::uint16_t port, std::string_view bytes, std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace tovrin::test
