/*
 * Serves the graphql-ws protocol on a WebSocket upgraded from an HTTP request. One read loop
 * parses client messages and starts, stops or answers operations. Each operation runs in its own
 * coroutine, and all outgoing text goes through a bounded channel drained by a single write loop,
 * so writes never overlap. Operations are tracked by id, each with a cancellation signal and a
 * stopped flag that its coroutine checks after its awaits. The spawned loops hold a shared pointer
 * that keeps the connection alive, and finish closes the channel and socket to stop them.
 */
#include "server/server/graphql_ws.hpp"

#include "server/server/ws_messages.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/websocket/error.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <string>
#include <unordered_map>
#include <utility>

namespace tovrin::server {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::system::error_code;

constexpr auto kTuple = asio::as_tuple(asio::use_awaitable);
// Messages queued for the client before producers wait for the writer.
constexpr std::size_t kOutboxCapacity = 64;

struct Operation {
  // Emitting cancels the operation's coroutine at its current await; stopped tells the coroutine,
  // once it resumes, that its id no longer belongs to it.
  asio::cancellation_signal signal;
  bool stopped = false;
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(beast::tcp_stream stream, std::shared_ptr<GraphqlService> service, const ServeOptions& options)
      : ws_(std::move(stream)),
        service_(std::move(service)),
        options_(options),
        outbox_(ws_.get_executor(), kOutboxCapacity),
        keep_alive_timer_(ws_.get_executor()) {}

  asio::awaitable<void> run(HttpRequest req) {
    // The suggested server timeouts let the WebSocket layer close an idle or unresponsive peer.
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& res) {
      // Every handshake answer names the graphql-ws subprotocol.
      res.set(http::field::sec_websocket_protocol, "graphql-ws");
    }));
    // A message larger than the body limit fails the read, and that ends the connection.
    ws_.read_message_max(options_.body_limit);

    auto [accept_ec] = co_await ws_.async_accept(req, kTuple);
    if (accept_ec) {
      fail(accept_ec);
      co_return;
    }
    // The writer starts only after a successful handshake and holds its own reference to the
    // connection, so it keeps running after run returns.
    asio::co_spawn(ws_.get_executor(), write_loop(shared_from_this()), asio::detached);
    co_await read_loop();
  }

 private:
  asio::awaitable<void> read_loop() {
    beast::flat_buffer buffer;
    while (!finished_ && !terminating_) {
      auto [ec, n] = co_await ws_.async_read(buffer, kTuple);
      if (ec) {
        fail(ec);
        co_return;
      }
      const std::string text = beast::buffers_to_string(buffer.data());
      // The buffer is emptied after each message, so the next read starts from nothing.
      buffer.consume(buffer.size());
      // Messages are handled one at a time, so a send waiting on a full outbox also holds back
      // reading.
      co_await handle(ws::parse_client_message(text));
    }
  }

  asio::awaitable<void> write_loop([[maybe_unused]] std::shared_ptr<Connection> self) {
    for (;;) {
      auto [ec, text] = co_await outbox_.async_receive(kTuple);
      if (ec) break;
      // Empty text is reserved as the close item.
      if (text.empty()) {
        // The close item: ends the connection with a close handshake.
        co_await ws_.async_close(websocket::close_code::normal, kTuple);
        // After the close handshake, finish stops the operations and closes the socket.
        finish();
        break;
      }
      auto [write_ec, n] = co_await ws_.async_write(asio::buffer(text), kTuple);
      if (write_ec) {
        fail(write_ec);
        break;
      }
    }
  }

  asio::awaitable<void> handle(ws::ClientMessage message) {
    if (std::holds_alternative<ws::ConnectionInit>(message)) {
      co_await send(ws::connection_ack());
      // A keep-alive follows the ack at once; the periodic loop starts only once, however often
      // the client sends init.
      co_await send(ws::keep_alive());
      if (!keep_alive_started_) {
        keep_alive_started_ = true;
        asio::co_spawn(ws_.get_executor(), keep_alive_loop(shared_from_this()), asio::detached);
      }
    } else if (auto* start = std::get_if<ws::Start>(&message)) {
      begin(std::move(start->id), std::move(start->request));
    } else if (auto* bad = std::get_if<ws::BadStart>(&message)) {
      co_await send(ws::error(bad->id, ws::error_list(bad->reason)));
    } else if (auto* stop = std::get_if<ws::Stop>(&message)) {
      // complete is sent only for an id that was running; stopping an unknown or finished id is
      // silent.
      if (end_operation(stop->id)) co_await send(ws::complete(stop->id));
    } else if (std::holds_alternative<ws::ConnectionTerminate>(message)) {
      terminating_ = true;
      stop_everything();
      // The close item is queued directly because send refuses once terminating_ is set; the
      // writer then closes with a normal code.
      co_await outbox_.async_send(error_code{}, std::string(), kTuple);
    } else if (auto* malformed = std::get_if<ws::Malformed>(&message)) {
      co_await send(ws::connection_error(malformed->reason));
    }
  }

  // Starts an operation; one with the same id that is still running is dropped first.
  void begin(std::string id, GraphqlRequest request) {
    // A running operation with this id is cancelled before the new entry is stored; the old
    // coroutine sees its stopped flag and exits without touching the new entry.
    end_operation(id);
    auto op = std::make_shared<Operation>();
    operations_[id] = op;
    // The completion handler keeps op alive and discards any exception of the operation coroutine.
    asio::co_spawn(ws_.get_executor(), run_operation(shared_from_this(), id, op, std::move(request)),
                   asio::bind_cancellation_slot(op->signal.slot(), [op](std::exception_ptr) {}));
  }

  asio::awaitable<void> run_operation([[maybe_unused]] std::shared_ptr<Connection> self, std::string id, std::shared_ptr<Operation> op,
                                      GraphqlRequest request) {
    OperationStart started = co_await service_->start(std::move(request));
    // The operation was ended while it was starting, so it sends nothing.
    if (op->stopped) co_return;
    if (auto* refusal = std::get_if<OperationRefusal>(&started)) {
      // forget removes the entry only while it still holds this operation, so a newer operation
      // that reused the id is left alone.
      forget(id, op);
      co_await send(ws::error(id, refusal->errors));
      co_return;
    }
    std::unique_ptr<OperationStream> stream = std::move(std::get<1>(started));
    for (;;) {
      std::optional<boost::json::value> item = co_await stream->next();
      // This is checked after every item, since the operation may have been ended while next() was
      // awaiting.
      if (op->stopped) co_return;
      if (!item) break;
      // A failed send means the connection has ended, so the coroutine stops without sending
      // complete.
      if (!co_await send(ws::data(id, *item))) co_return;
    }
    forget(id, op);
    // A stream that ended on its own is forgotten first, then complete is sent.
    co_await send(ws::complete(id));
  }

  // Stops the running operation `id` and drops its stream; false when none runs.
  bool end_operation(const std::string& id) {
    auto it = operations_.find(id);
    if (it == operations_.end()) return false;
    // The entry is moved out and erased before the signal is emitted, so the map no longer holds
    // it when the coroutine resumes.
    std::shared_ptr<Operation> op = std::move(it->second);
    operations_.erase(it);
    op->stopped = true;
    op->signal.emit(asio::cancellation_type::terminal);
    return true;
  }

  void forget(const std::string& id, const std::shared_ptr<Operation>& op) {
    auto it = operations_.find(id);
    if (it != operations_.end() && it->second == op) operations_.erase(it);
  }

  asio::awaitable<void> keep_alive_loop([[maybe_unused]] std::shared_ptr<Connection> self) {
    for (;;) {
      keep_alive_timer_.expires_after(options_.keep_alive_interval);
      auto [ec] = co_await keep_alive_timer_.async_wait(kTuple);
      // Cancellation by stop_everything yields an error code and ends the loop; the flags cover a
      // wake-up after the connection has ended.
      if (ec || finished_ || terminating_) break;
      if (!co_await send(ws::keep_alive())) break;
    }
  }

  // Queues a message for the writer; false once the connection has ended.
  asio::awaitable<bool> send(std::string text) {
    // Nothing is queued once finished or terminating; after finish, the closed channel also fails
    // a send already waiting for room.
    if (finished_ || terminating_) co_return false;
    auto [ec] = co_await outbox_.async_send(error_code{}, std::move(text), kTuple);
    co_return !ec;
  }

  void stop_everything() {
    // The map is moved out first, so signals are emitted on a snapshot; the moved-from map is
    // cleared to leave it empty.
    auto operations = std::move(operations_);
    operations_.clear();
    for (auto& [id, op] : operations) {
      op->stopped = true;
      op->signal.emit(asio::cancellation_type::terminal);
    }
    keep_alive_timer_.cancel();
  }

  // The connection ended: a normal close is silent, anything else a transport failure.
  void fail(error_code ec) {
    if (finished_) return;
    // A peer close counts as normal, and so does the abort that our own termination causes; while
    // terminating, no error is printed at all.
    const bool normal = ec == websocket::error::closed || (terminating_ && ec == asio::error::operation_aborted);
    if (!normal && !terminating_) options_.print("Websocket error: " + ec.message());
    finish();
  }

  void finish() {
    // Both loops and fail can reach finish, so it must run its steps only once.
    if (finished_) return;
    finished_ = true;
    stop_everything();
    // Closing the channel wakes the writer's receive with an error and fails any send waiting for
    // room.
    outbox_.close();
    error_code ignored;
    // Errors from shutdown and close are ignored, since the socket may already be closed.
    beast::get_lowest_layer(ws_).socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  websocket::stream<beast::tcp_stream> ws_;
  std::shared_ptr<GraphqlService> service_;
  ServeOptions options_;
  // Messages for the client; an empty one asks for the close handshake.
  asio::experimental::channel<void(error_code, std::string)> outbox_;
  asio::steady_timer keep_alive_timer_;
  std::unordered_map<std::string, std::shared_ptr<Operation>> operations_;
  bool keep_alive_started_ = false;
  bool terminating_ = false;
  bool finished_ = false;
};

}  // namespace

asio::awaitable<void> serve_graphql_ws(beast::tcp_stream stream, HttpRequest req, std::shared_ptr<GraphqlService> service,
                                       const ServeOptions& options) {
  auto connection = std::make_shared<Connection>(std::move(stream), std::move(service), options);
  // run returns when the read loop ends; the spawned coroutines may still hold the connection
  // after that.
  co_await connection->run(std::move(req));
}

}  // namespace tovrin::server
