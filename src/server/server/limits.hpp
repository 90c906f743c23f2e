// How long and how much one connection may hold of the server. The values lie far
// beyond what the front end, the playground, a poll of a thousand scales or ten
// thousand subscriptions need (docs/limits.md), and bound what a client that sends
// nothing, sends slowly or never reads can keep. WebSocket connections keep their own
// rules (keep-alive every 15 s).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace tovrin::server {

// From a connection's first wait (or the end of its previous body) to a request's
// complete head.
inline constexpr std::chrono::seconds kRequestHeadTimeout{30};
// From the end of the head to the end of the body.
inline constexpr std::chrono::seconds kRequestBodyTimeout{60};
// Between the answer to one request and the head of the next on a kept-alive HTTP/1.1
// connection; an HTTP/2 connection without open streams.
inline constexpr std::chrono::seconds kIdleTimeout{75};
// Writing one answer to a client that does not read it.
inline constexpr std::chrono::seconds kResponseWriteTimeout{60};

// HTTP/2: the decoded header list of one stream (announced as
// SETTINGS_MAX_HEADER_LIST_SIZE), the streams open at once on a connection, and the
// request body bytes that a connection's unfinished streams may hold together.
inline constexpr std::uint32_t kHttp2MaxHeaderListSize = 64 * 1024;
inline constexpr std::uint32_t kHttp2MaxConcurrentStreams = 100;
inline constexpr std::size_t kHttp2BufferedBodyLimit = 4 * 1024 * 1024;

}  // namespace tovrin::server
