#include "server/server/connection.hpp"

#include "server/server/http1.hpp"
#include "server/server/http2.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include <algorithm>

namespace tovrin::server {

namespace asio = boost::asio;
namespace beast = boost::beast;

asio::awaitable<void> serve_connection(asio::ip::tcp::socket socket, std::shared_ptr<const Routes> routes,
                                       ServeOptions options) {
  beast::tcp_stream stream(std::move(socket));
  beast::flat_buffer buffer;
  // The head of the first request must come in time; a connection that sends nothing
  // is closed then.
  stream.expires_after(options.head_timeout);
  // Read until the first bytes either are the HTTP/2 preface or cannot be.
  for (;;) {
    const std::string_view seen(static_cast<const char*>(buffer.data().data()), buffer.size());
    const std::size_t n = std::min(seen.size(), kHttp2Preface.size());
    if (seen.substr(0, n) != kHttp2Preface.substr(0, n)) {
      co_await serve_http1(std::move(stream), std::move(buffer), std::move(routes), options);
      co_return;
    }
    if (n == kHttp2Preface.size()) {
      co_await serve_http2(std::move(stream), std::move(buffer), std::move(routes), options);
      co_return;
    }
    auto [ec, got] = co_await stream.async_read_some(buffer.prepare(4096), asio::as_tuple(asio::use_awaitable));
    if (ec) co_return;
    buffer.commit(got);
  }
}

}  // namespace tovrin::server
