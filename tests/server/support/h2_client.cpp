/*
 * H2Client drives an HTTP/2 client session of nghttp2 over a blocking loopback socket, with
 * nghttp2 only encoding and decoding bytes in memory. The constructor connects, registers
 * callbacks that record each stream's :status and its close error code, and queues a SETTINGS
 * frame; post queues a POST to /graphql whose body is generated on demand by read_body. Nothing
 * reaches the wire until run_until, which alternates flush, sending everything nghttp2 has queued,
 * with polling and feeding received bytes back into the session, until the caller's condition
 * holds, the deadline passes or the connection ends.
 */
#include "support/h2_client.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

namespace tovrin::test {

H2Client::H2Client(std::uint16_t port) {
  // SOCK_CLOEXEC keeps the socket from leaking into child processes started by the tests.
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd_ < 0 || ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("connect");
  }
  nghttp2_session_callbacks* callbacks = nullptr;
  nghttp2_session_callbacks_new(&callbacks);
  nghttp2_session_callbacks_set_on_stream_close_callback(
      callbacks, [](nghttp2_session*, std::int32_t id, std::uint32_t error, void* self) {
        static_cast<H2Client*>(self)->closed[id] = error;
        return 0;
      });
  nghttp2_session_callbacks_set_on_header_callback(
      callbacks, [](nghttp2_session*, const nghttp2_frame* frame, const std::uint8_t* name, std::size_t name_len,
                    const std::uint8_t* value, std::size_t value_len, std::uint8_t, void* self) {
        // Only the :status pseudo-header is kept, per stream.
        if (std::string_view(reinterpret_cast<const char*>(name), name_len) == ":status") {
          static_cast<H2Client*>(self)->status[frame->hd.stream_id] =
              std::string(reinterpret_cast<const char*>(value), value_len);
        }
        return 0;
      });
  nghttp2_session_client_new(&session_, callbacks, this);
  // The session keeps its own copy of the callbacks, so the set can be deleted right away.
  nghttp2_session_callbacks_del(callbacks);
  // Only queued here; it goes out on the first flush.
  nghttp2_submit_settings(session_, NGHTTP2_FLAG_NONE, nullptr, 0);
}

H2Client::~H2Client() {
  nghttp2_session_del(session_);
  ::close(fd_);
}

std::int32_t H2Client::post(const std::vector<Header>& extra, std::size_t body_bytes, bool end) {
  static constexpr Header kRequest[] = {{":method", "POST"}, {":scheme", "http"}, {":authority", "test"},
                                        {":path", "/graphql"}};
  std::vector<nghttp2_nv> nv;
  nv.reserve(std::size(kRequest) + extra.size());
  auto add = [&nv](const Header& h) {
    // The NO_COPY flags make nghttp2 keep these pointers, so the strings in `extra` must stay
    // alive until a flush sends the headers.
    nv.push_back({const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(h.first.data())),
                  const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(h.second.data())), h.first.size(),
                  h.second.size(), NGHTTP2_NV_FLAG_NO_COPY_NAME | NGHTTP2_NV_FLAG_NO_COPY_VALUE});
  };
  for (const Header& h : kRequest) add(h);
  for (const Header& h : extra) add(h);
  nghttp2_data_provider provider{};
  provider.read_callback = &H2Client::read_body;
  const std::int32_t id = nghttp2_submit_request(session_, nullptr, nv.data(), nv.size(), &provider, nullptr);
  // Recorded after the submit, which is safe because read_body is only called during
  // nghttp2_session_mem_send, inside flush.
  bodies_[id] = Body{body_bytes, end};
  return id;
}

// Fills the body with 'a'. For 100 bytes with end set, the first call returns 100 and marks end of
// stream; without end it returns 100, and the next call, finding nothing left, defers the stream
// so it stays open with no more data.
ssize_t H2Client::read_body(nghttp2_session*, std::int32_t id, std::uint8_t* buf, std::size_t length,
                            std::uint32_t* flags, nghttp2_data_source*, void* user_data) {
  Body& body = static_cast<H2Client*>(user_data)->bodies_[id];
  const std::size_t n = std::min(length, body.left);
  std::memset(buf, 'a', n);
  body.left -= n;
  if (body.left == 0) {
    if (body.end) {
      *flags |= NGHTTP2_DATA_FLAG_EOF;
    } else if (n == 0) {
      return NGHTTP2_ERR_DEFERRED;  // the body goes on, some other time
    }
  }
  return static_cast<ssize_t>(n);
}

bool H2Client::flush() {
  for (;;) {
    const std::uint8_t* data = nullptr;
    // Each call hands out the next block of encoded frames, and 0 means nothing is left to send.
    const ssize_t n = nghttp2_session_mem_send(session_, &data);
    if (n < 0) return false;
    if (n == 0) return true;
    for (ssize_t sent = 0; sent < n;) {
      // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE.
      const ssize_t w = ::send(fd_, data + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
      if (w <= 0) return false;
      sent += w;
    }
  }
}

// Returns whether `done` holds at the end, so a timeout or a closed connection reports false
// unless the condition was already met.
bool H2Client::run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::array<std::uint8_t, 16 * 1024> chunk{};
  while (!done()) {
    if (connection_ended || std::chrono::steady_clock::now() > deadline) return done();
    // Flushing every round sends frames nghttp2 queues on its own, such as acknowledgements of
    // received settings.
    if (!flush()) {
      connection_ended = true;
      continue;
    }
    pollfd p{fd_, POLLIN, 0};
    // The 10 ms poll keeps the deadline checked even when the server sends nothing.
    if (::poll(&p, 1, 10) <= 0) continue;
    const ssize_t n = ::recv(fd_, chunk.data(), chunk.size(), 0);
    // A read of 0 means the server closed; either that or a frame nghttp2 rejects ends the loop on
    // the next round.
    if (n <= 0 || nghttp2_session_mem_recv(session_, chunk.data(), static_cast<std::size_t>(n)) < 0) {
      connection_ended = true;
    }
  }
  return true;
}

// The value of a setting as the server's SETTINGS frame left it in the session.
std::uint32_t H2Client::remote_setting(nghttp2_settings_id id) const {
  return nghttp2_session_get_remote_settings(session_, id);
}

}  // namespace tovrin::test
