/*
 * Serves HTTP/2 on one TCP connection by feeding the bytes it reads into an nghttp2 server session
 * and writing out whatever that session produces. While run() feeds input, the nghttp2 callbacks
 * build one Stream per stream id from HEADERS and DATA frames. When END_STREAM arrives, the
 * request is handed to the routes in its own coroutine, and the answer is submitted back to the
 * session. write_loop drains the session's output and sleeps on the wake_ timer, which every
 * change cancels, while watch() polls the time limits. Each coroutine holds a shared_ptr to the
 * Session, and end() closes the socket once so that every loop stops.
 */
#include "server/server/http2.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/verb.hpp>

#include <nghttp2/nghttp2.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <array>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace tovrin::server {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
constexpr auto kTuple = asio::as_tuple(asio::use_awaitable);

// Output gathered from the session before it is written.
constexpr std::size_t kWriteChunk = 64 * 1024;

using Clock = std::chrono::steady_clock;

// Per-stream state in streams_, keyed by stream id: the request being built, the times that
// watch() compares, and the response body that read_body copies out piece by piece, with sent
// counting the bytes already handed over.
struct Stream {
  HttpRequest request;
  Clock::time_point opened = Clock::now();
  // The running size of the decoded header list, counted the way on_header counts it.
  std::size_t header_bytes = 0;
  std::size_t body_size = 0;
  // Set once the stream takes no more body bytes: it was handed to the routes, answered 413,
  // refused or reset by watch(). Any DATA after that is ignored.
  bool dispatched = false;
  // When the answer was handed to the session; unset before.
  std::optional<Clock::time_point> answered;
  std::string response_body;
  std::size_t sent = 0;
};

// Header fields that belong to an HTTP/1.1 connection and are forbidden in HTTP/2.
bool connection_specific(std::string_view name) {
  return beast::iequals(name, "connection") || beast::iequals(name, "keep-alive") ||
         beast::iequals(name, "proxy-connection") || beast::iequals(name, "transfer-encoding") ||
         beast::iequals(name, "upgrade");
}

// HTTP/2 field names must be lowercase. The cast to unsigned char keeps tolower defined for bytes
// above 127.
std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Each nghttp2 callback gets `this` as user_data, so the Session must outlive the nghttp2 session,
// which the destructor deletes.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(beast::tcp_stream stream, std::shared_ptr<const Routes> routes, const ServeOptions& options)
      : stream_(std::move(stream)), routes_(std::move(routes)), body_limit_(options.body_limit),
        options_(options), wake_(stream_.get_executor()), watchdog_(stream_.get_executor()) {
    // The session keeps its own time limits (see watch()).
    stream_.expires_never();
    nghttp2_session_callbacks* callbacks = nullptr;
    nghttp2_session_callbacks_new(&callbacks);
    nghttp2_session_callbacks_set_on_begin_headers_callback(callbacks, &Session::on_begin_headers);
    nghttp2_session_callbacks_set_on_header_callback(callbacks, &Session::on_header);
    nghttp2_session_callbacks_set_on_data_chunk_recv_callback(callbacks, &Session::on_data_chunk);
    nghttp2_session_callbacks_set_on_frame_recv_callback(callbacks, &Session::on_frame);
    nghttp2_session_callbacks_set_on_stream_close_callback(callbacks, &Session::on_stream_close);
    nghttp2_session_server_new(&session_, callbacks, this);
    // nghttp2_session_server_new copies the callbacks, so the set can be deleted right away.
    nghttp2_session_callbacks_del(callbacks);
  }

  ~Session() { nghttp2_session_del(session_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  asio::awaitable<void> run(beast::flat_buffer buffer) {
    const nghttp2_settings_entry settings[] = {
        {NGHTTP2_SETTINGS_MAX_CONCURRENT_STREAMS, kHttp2MaxConcurrentStreams},
        {NGHTTP2_SETTINGS_MAX_HEADER_LIST_SIZE, kHttp2MaxHeaderListSize}};
    // Announces the stream cap and the header-list cap; on_header also enforces the header-list
    // size itself.
    nghttp2_submit_settings(session_, NGHTTP2_FLAG_NONE, settings, std::size(settings));
    // Both loops hold a shared_ptr copy, so the Session stays alive until the last of them
    // returns, even after run() has returned.
    asio::co_spawn(stream_.get_executor(), write_loop(shared_from_this()), asio::detached);
    asio::co_spawn(stream_.get_executor(), watch(shared_from_this()), asio::detached);
    // The bytes already read (the preface and what followed it) must reach nghttp2 first, before
    // anything read from the socket.
    if (!feed(static_cast<const std::uint8_t*>(buffer.data().data()), buffer.size())) {
      end();
      co_return;
    }
    std::array<std::uint8_t, 16 * 1024> chunk{};
    while (!ended_) {
      auto [ec, n] = co_await stream_.async_read_some(asio::buffer(chunk), kTuple);
      if (ec || !feed(chunk.data(), n)) break;
    }
    // Also reached on a read error, so the socket is closed and the other loops stop.
    end();
  }

 private:
  // Hands received bytes to the session; false when the connection must end.
  bool feed(const std::uint8_t* data, std::size_t size) {
    // mem_recv runs the callbacks synchronously, so streams can be created, dispatched or answered
    // during this call. A negative result is fatal for the connection.
    if (size > 0 && nghttp2_session_mem_recv(session_, data, size) < 0) return false;
    // Lets write_loop send what the callbacks queued, such as SETTINGS acknowledgements, resets or
    // 413 answers.
    wake();
    // When the session wants neither to read nor to write (for example after GOAWAY has gone both
    // ways), the connection is finished.
    return nghttp2_session_want_read(session_) != 0 || nghttp2_session_want_write(session_) != 0;
  }

  asio::awaitable<void> write_loop([[maybe_unused]] std::shared_ptr<Session> self) {
    std::string out;
    while (!ended_) {
      out.clear();
      // Gathers pieces from mem_send until there is nothing more or at least kWriteChunk bytes, so
      // many small frames go out in one write. The last piece may push the total past the limit.
      while (out.size() < kWriteChunk) {
        const std::uint8_t* data = nullptr;
        const ssize_t n = nghttp2_session_mem_send(session_, &data);
        if (n < 0) {
          end();
          co_return;
        }
        if (n == 0) break;
        out.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(n));
      }
      if (!out.empty()) {
        // Lets watch() end a write that a client leaves unread for longer than write_timeout.
        writing_since_ = Clock::now();
        auto [ec, n] = co_await asio::async_write(stream_, asio::buffer(out), kTuple);
        writing_since_.reset();
        if (ec) {
          end();
          co_return;
        }
        // Output queued during the write is collected before sleeping, so a wake() that came while
        // writing is not lost.
        continue;
      }
      if (nghttp2_session_want_read(session_) == 0 && nghttp2_session_want_write(session_) == 0) {
        end();
        co_return;
      }
      // Sleeps until wake() cancels the timer; the resulting operation_aborted is absorbed by the
      // tuple.
      wake_.expires_at(asio::steady_timer::time_point::max());
      co_await wake_.async_wait(kTuple);
    }
  }

  void wake() { wake_.cancel(); }

  // Ends what has held the connection too long: a write the client does not read, a
  // connection without streams past the idle time, a request that does not finish, an
  // answer the client does not take.
  asio::awaitable<void> watch([[maybe_unused]] std::shared_ptr<Session> self) {
    // The tick is a quarter of the shortest limit, clamped to 10 ms–1 s. For example, with limits
    // of 90 s, 75 s and 60 s the shortest is 60 s, a quarter is 15 s, and the clamp gives 1 s. A
    // limit is therefore noticed at most about one tick late.
    const auto shortest = std::min({options_.head_timeout + options_.body_timeout, options_.idle_timeout,
                                    options_.write_timeout});
    const auto tick = std::clamp<Clock::duration>(shortest / 4, std::chrono::milliseconds(10), std::chrono::seconds(1));
    while (!ended_) {
      watchdog_.expires_after(tick);
      co_await watchdog_.async_wait(kTuple);
      if (ended_) co_return;
      const auto now = Clock::now();
      // A stalled write blocks every frame, so the whole connection ends.
      if (writing_since_ && now - *writing_since_ > options_.write_timeout) {
        end();
        co_return;
      }
      if (streams_.empty() && now - idle_since_ > options_.idle_timeout) {
        // Queues a GOAWAY; once it has been sent, the session stops wanting I/O and write_loop
        // ends the connection.
        nghttp2_session_terminate_session(session_, NGHTTP2_NO_ERROR);
        wake();
        continue;
      }
      for (auto& [id, stream] : streams_) {
        // HTTP/2 has no separate head phase, so the head and body limits together run from the
        // moment the stream opened.
        const bool unfinished = !stream.dispatched && now - stream.opened > options_.head_timeout + options_.body_timeout;
        const bool untaken = stream.answered && now - *stream.answered > options_.write_timeout;
        if (unfinished || untaken) {
          // The body is dropped and the stream is marked dispatched so that later DATA is ignored.
          // The map entry itself is erased in on_stream_close.
          drop_body(stream);
          stream.dispatched = true;
          nghttp2_submit_rst_stream(session_, NGHTTP2_FLAG_NONE, id, NGHTTP2_CANCEL);
          wake();
        }
      }
    }
  }

  // Forgets a stream's buffered request body.
  void drop_body(Stream& stream) {
    // Keeps buffered_ equal to the body bytes held by undispatched streams. For example, if two
    // streams hold 3 MiB and 1 MiB, buffered_ is 4 MiB; dropping the first leaves 1 MiB.
    // shrink_to_fit releases the memory itself.
    buffered_ -= stream.request.body().size();
    stream.request.body().clear();
    stream.request.body().shrink_to_fit();
  }

  void end() {
    // Idempotent. Waking write_loop and cancelling the watchdog lets both coroutines see ended_
    // and return, and closing the socket fails run()'s pending read.
    if (ended_) return;
    ended_ = true;
    wake();
    watchdog_.cancel();
    boost::system::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
  }

  Stream* find(std::int32_t id) {
    auto it = streams_.find(id);
    // Null for an id that never began a request or that has already closed.
    return it == streams_.end() ? nullptr : &it->second;
  }

  void dispatch(std::int32_t id, Stream& stream) {
    stream.dispatched = true;
    // The bytes leave the connection's buffered budget before the request is moved into answer().
    // The Stream stays in the map to carry the response.
    buffered_ -= stream.request.body().size();
    asio::co_spawn(stream_.get_executor(), answer(shared_from_this(), id, std::move(stream.request)), asio::detached);
  }

  asio::awaitable<void> answer([[maybe_unused]] std::shared_ptr<Session> self, std::int32_t id, HttpRequest req) {
    RouteOutcome outcome = co_await routes_->handle(req);
    // A WebSocket upgrade is only served over HTTP/1.1, so here it becomes a 400 answer.
    HttpResponse res = std::holds_alternative<HttpResponse>(outcome)
                           ? std::move(std::get<HttpResponse>(outcome))
                           : text_response(http::status::bad_request, "WebSocket upgrade needs HTTP/1.1");
    // The answer to HEAD keeps Content-Length but carries no body.
    if (req.method() == http::verb::head) {
      const std::size_t length = res.body().size();
      res.body().clear();
      res.content_length(length);
    }
    // After end(), no more frames may be submitted. respond() separately skips streams that have
    // closed meanwhile.
    if (ended_) co_return;
    respond(id, std::move(res));
  }

  void respond(std::int32_t id, HttpResponse res) {
    Stream* stream = find(id);
    if (stream == nullptr) return;  // reset by the client meanwhile
    // nghttp2 pulls the body later through read_body, so it must live in the Stream.
    stream->response_body = std::move(res.body());
    stream->sent = 0;
    // Starts the clock for watch()'s untaken-answer check.
    stream->answered = Clock::now();

    std::vector<std::string> names;
    std::vector<std::string> values;
    // HTTP/2 requires pseudo-headers before regular fields.
    names.emplace_back(":status");
    values.emplace_back(std::to_string(res.result_int()));
    for (const auto& field : res) {
      // Fields such as Connection or Transfer-Encoding would make the HTTP/2 response malformed.
      if (connection_specific(field.name_string())) continue;
      names.push_back(lower(field.name_string()));
      values.emplace_back(field.value());
    }
    std::vector<nghttp2_nv> nv;
    nv.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      // nghttp2_submit_response copies the name/value pairs, so the local vectors only need to
      // last through the call.
      nv.push_back({reinterpret_cast<std::uint8_t*>(names[i].data()), reinterpret_cast<std::uint8_t*>(values[i].data()),
                    names[i].size(), values[i].size(), NGHTTP2_NV_FLAG_NONE});
    }
    nghttp2_data_provider provider{};
    provider.read_callback = &Session::read_body;
    // With no provider, the HEADERS frame ends the stream and read_body is never called; HEAD
    // answers take this path.
    nghttp2_submit_response(session_, id, nv.data(), nv.size(), stream->response_body.empty() ? nullptr : &provider);
    wake();
  }

  static Session& of(void* user_data) { return *static_cast<Session*>(user_data); }

  static int on_begin_headers(nghttp2_session*, const nghttp2_frame* frame, void* user_data) {
    if (frame->hd.type == NGHTTP2_HEADERS && frame->headers.cat == NGHTTP2_HCAT_REQUEST) {
      // operator[] default-constructs the entry, so opened is the moment the request's HEADERS
      // began.
      Stream& stream = of(user_data).streams_[frame->hd.stream_id];
      stream.request.version(11);
    }
    return 0;
  }

  static int on_header(nghttp2_session*, const nghttp2_frame* frame, const std::uint8_t* name_data, std::size_t name_len,
                       const std::uint8_t* value_data, std::size_t value_len, std::uint8_t, void* user_data) {
    if (frame->hd.type != NGHTTP2_HEADERS || frame->headers.cat != NGHTTP2_HCAT_REQUEST) return 0;
    Stream* stream = of(user_data).find(frame->hd.stream_id);
    if (stream == nullptr) return 0;
    // Counted as SETTINGS_MAX_HEADER_LIST_SIZE counts; past it the stream is reset.
    stream->header_bytes += name_len + value_len + 32;
    // A temporal failure makes nghttp2 reset only this stream. For example, with 20-byte names and
    // 30-byte values each field counts 82 bytes: 799 fields total 65,518, and the 800th reaches
    // 65,600 and triggers the reset.
    if (stream->header_bytes > kHttp2MaxHeaderListSize) return NGHTTP2_ERR_TEMPORAL_CALLBACK_FAILURE;
    const std::string_view name(reinterpret_cast<const char*>(name_data), name_len);
    const std::string_view value(reinterpret_cast<const char*>(value_data), value_len);
    HttpRequest& req = stream->request;
    // :authority becomes Host, and other pseudo-headers such as :scheme are dropped. Regular
    // fields are inserted, so duplicates are kept.
    if (name == ":method") {
      req.method_string(value);
    } else if (name == ":path") {
      req.target(value);
    } else if (name == ":authority") {
      req.set(http::field::host, value);
    } else if (!name.starts_with(':')) {
      req.insert(name, value);
    }
    return 0;
  }

  static int on_data_chunk(nghttp2_session*, std::uint8_t, std::int32_t id, const std::uint8_t* data, std::size_t len,
                           void* user_data) {
    Session& self = of(user_data);
    Stream* stream = self.find(id);
    if (stream == nullptr || stream->dispatched) return 0;
    // With a 1 MiB limit and 16 KiB chunks, 64 chunks total exactly 1,048,576 and pass; the 65th
    // makes 1,064,960 and gets 413.
    stream->body_size += len;
    if (stream->body_size > self.body_limit_) {
      // Answered at once; the rest of the body is dropped as it arrives. (No reset
      // after the answer: curl 7.88 then loses the answer.)
      stream->dispatched = true;
      self.drop_body(*stream);
      self.respond(id, text_response(http::status::payload_too_large, "Request body is too large"));
      return 0;
    }
    // The check is connection-wide: the total of every undispatched stream's buffered body.
    if (self.buffered_ + len > self.options_.http2_buffered_body_limit) {
      // The connection's unfinished streams hold their share already: this one is
      // refused (the client may send it again later).
      stream->dispatched = true;
      self.drop_body(*stream);
      nghttp2_submit_rst_stream(self.session_, NGHTTP2_FLAG_NONE, id, NGHTTP2_REFUSED_STREAM);
      return 0;
    }
    self.buffered_ += len;
    stream->request.body().append(reinterpret_cast<const char*>(data), len);
    return 0;
  }

  static int on_frame(nghttp2_session*, const nghttp2_frame* frame, void* user_data) {
    if (frame->hd.type != NGHTTP2_HEADERS && frame->hd.type != NGHTTP2_DATA) return 0;
    // A request is complete when HEADERS (for a bodiless GET) or the last DATA frame carries
    // END_STREAM.
    if ((frame->hd.flags & NGHTTP2_FLAG_END_STREAM) == 0) return 0;
    Session& self = of(user_data);
    Stream* stream = self.find(frame->hd.stream_id);
    // Streams already refused, reset or answered 413 are not routed.
    if (stream != nullptr && !stream->dispatched) self.dispatch(frame->hd.stream_id, *stream);
    return 0;
  }

  static int on_stream_close(nghttp2_session*, std::int32_t id, std::uint32_t, void* user_data) {
    Session& self = of(user_data);
    // An undispatched stream still counts its body in buffered_. An answer() still running for a
    // closed stream later finds nothing in respond().
    if (Stream* stream = self.find(id); stream != nullptr && !stream->dispatched) self.drop_body(*stream);
    self.streams_.erase(id);
    // The idle clock restarts only when the last stream closes.
    if (self.streams_.empty()) self.idle_since_ = Clock::now();
    return 0;
  }

  static ssize_t read_body(nghttp2_session*, std::int32_t id, std::uint8_t* buf, std::size_t length,
                           std::uint32_t* flags, nghttp2_data_source*, void* user_data) {
    Stream* stream = of(user_data).find(id);
    if (stream == nullptr) return NGHTTP2_ERR_CALLBACK_FAILURE;
    // Continues where the previous call stopped. For example, a 40,000-byte body read with length
    // 16,384 yields 16,384, 16,384, then 7,232 with EOF.
    const std::size_t n = std::min(length, stream->response_body.size() - stream->sent);
    std::memcpy(buf, stream->response_body.data() + stream->sent, n);
    stream->sent += n;
    if (stream->sent == stream->response_body.size()) *flags |= NGHTTP2_DATA_FLAG_EOF;
    return static_cast<ssize_t>(n);
  }

  beast::tcp_stream stream_;
  std::shared_ptr<const Routes> routes_;
  std::size_t body_limit_;
  // Kept as a copy because the detached coroutines can run after serve_http2 returns.
  ServeOptions options_;
  asio::steady_timer wake_;
  asio::steady_timer watchdog_;
  // Request body bytes held by streams not yet answered.
  std::size_t buffered_ = 0;
  // Set at construction, so a connection that never opens a stream is closed after idle_timeout.
  Clock::time_point idle_since_ = Clock::now();
  std::optional<Clock::time_point> writing_since_;
  nghttp2_session* session_ = nullptr;
  std::unordered_map<std::int32_t, Stream> streams_;
  bool ended_ = false;
};

}  // namespace

asio::awaitable<void> serve_http2(beast::tcp_stream stream, beast::flat_buffer buffer,
                                  std::shared_ptr<const Routes> routes, const ServeOptions& options) {
  // make_shared is needed because run() calls shared_from_this for the loops it spawns.
  auto session = std::make_shared<Session>(std::move(stream), std::move(routes), options);
  co_await session->run(std::move(buffer));
}

}  // namespace tovrin::server
